// Compare: the frame part of the class (its connection); its business members live beside it.
#include "vamrules/compare.hpp"

#include "frame/shared_state.hpp"

namespace vamrules {

void Compare::Connect(std::shared_ptr<Connection> connection) { frame::SetSharedConnection(std::move(connection)); }

}  // namespace vamrules
