// The ways the business code runs its SQL text, all on the thread's shared connection (each throws
// Error(kNoConnection) when no Connect was made): run without a result, run a builder's text,
// query for the first result, open a record set with a cursor and lock. Also the two small
// routines that read the server: its date and an option kept in the database.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "frame/string_builder.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules::frame {

void Run(std::string_view sql);
// Runs the builder's text, then clears the builder for the next statement.
void RunAndClear(StringBuilder& builder);
Recordset Query(std::string_view sql);
Recordset Open(std::string_view source, CursorType cursor, LockType lock);

// The server's current date as "YYYY-MM-DD" ("SELECT SysDate = GetDate()"); a null connection
// means the shared one.
std::string GetServerDate(const std::shared_ptr<Connection>& connection);

// One option value through p_SetAndGet_Options (@IsSet = 0, @Name, @Data output), as the
// procedure returns it, empty included.
std::string GetOption(std::string_view name);

}  // namespace vamrules::frame
