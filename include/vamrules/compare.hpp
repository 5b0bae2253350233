// Compare: checks a bill being edited against the bill it follows and shows the differences.
// CompareType selects which differences count (not equal, less, more); it starts at NotEqual.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vamrules/connection.hpp"
#include "vamrules/enums.hpp"

namespace vamrules {

class Compare {
public:
    // Replaces the connection of every object on this thread (the host keeps owning it).
    void Connect(std::shared_ptr<Connection> connection);

    CompareTypeEnum CompareType() const { return compareType_; }
    void CompareType(CompareTypeEnum value) { compareType_ = value; }

private:
    CompareTypeEnum compareType_ = CompareTypeEnum::NotEqual;
};

}  // namespace vamrules
