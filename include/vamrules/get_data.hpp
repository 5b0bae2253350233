// GetData: asks the database for customers' subscription balances.
#pragma once

#include <memory>

#include "vamrules/connection.hpp"

namespace vamrules {

class GetData {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);
};

}  // namespace vamrules
