// Post: posts bills into stock. Zone ("000" at first) goes into the stock codes written and
// Operator into posted bill heads.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vamrules/connection.hpp"

namespace vamrules {

class Post {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    void Zone(std::string_view value) { zone_ = value; }
    const std::string& Zone() const { return zone_; }
    void Operator(std::string_view value) { operator_ = value; }
    const std::string& Operator() const { return operator_; }

private:
    std::string zone_ = "000";
    std::string operator_;
};

}  // namespace vamrules
