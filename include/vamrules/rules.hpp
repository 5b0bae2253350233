// Rules: checks receipts against purchases within a percentage allowance. Operator is kept for
// the host; no member reads it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vamrules/connection.hpp"

namespace vamrules {

class Rules {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    void Operator(std::string_view value) { operator_ = value; }
    const std::string& Operator() const { return operator_; }

private:
    std::string operator_;
};

}  // namespace vamrules
