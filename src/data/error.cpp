// Error: the component's one exception type.
#include "vamrules/error.hpp"

namespace vamrules {

Error::Error(long number, std::string description, std::string source)
    : std::runtime_error(description), number_(number), description_(std::move(description)), source_(std::move(source)) {}

}  // namespace vamrules
