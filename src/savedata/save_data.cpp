// SaveData: the frame part of the class (its connection); its business members live beside it.
#include "vamrules/save_data.hpp"

#include "frame/shared_state.hpp"

namespace vamrules {

void SaveData::Connect(std::shared_ptr<Connection> connection) { frame::SetSharedConnection(std::move(connection)); }

}  // namespace vamrules
