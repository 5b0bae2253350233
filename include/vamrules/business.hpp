// Business: lists a customer's delivery and shop-return bills for one goods number in windows.
#pragma once

#include <memory>

#include "vamrules/connection.hpp"

namespace vamrules {

class Business {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);
};

}  // namespace vamrules
