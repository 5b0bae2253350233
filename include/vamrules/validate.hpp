// Validate: master-data code checks, bill content and date checks, goods-of-source-bill checks
// and the password check. Connect also reads the lock hint its queries use (option
// SelectLockTypeByMain), shared by every object on the thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vamrules/connection.hpp"

namespace vamrules {

class Validate {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    void Operator(std::string_view value) { operator_ = value; }
    const std::string& Operator() const { return operator_; }

private:
    std::string operator_;
};

}  // namespace vamrules
