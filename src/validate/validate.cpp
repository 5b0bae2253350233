// Validate: the frame part of the class. Its Connect also reads the lock hint that the validation
// queries put after their table names; a failure to read it makes Connect fail, with the new
// connection already in place (as the connection is stored first).
#include "vamrules/validate.hpp"

#include "frame/shared_state.hpp"
#include "frame/statements.hpp"

namespace vamrules {

void Validate::Connect(std::shared_ptr<Connection> connection) {
    frame::SetSharedConnection(std::move(connection));
    frame::SetMainLockHint(frame::GetOption("SelectLockTypeByMain"));
}

}  // namespace vamrules
