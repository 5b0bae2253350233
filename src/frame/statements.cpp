// Statement routines on the shared connection.
#include "frame/statements.hpp"

#include <cstdint>

#include "frame/shared_state.hpp"

namespace vamrules::frame {

void Run(std::string_view sql) { SharedConnection()->execute(sql); }

void RunAndClear(StringBuilder& builder) {
    Run(builder.ToString());
    builder.Clear();
}

Recordset Query(std::string_view sql) { return SharedConnection()->query(sql); }

Recordset Open(std::string_view source, CursorType cursor, LockType lock) {
    Recordset recordset;
    recordset.open(source, SharedConnection(), cursor, lock);
    return recordset;
}

std::string GetServerDate(const std::shared_ptr<Connection>& connection) {
    Recordset recordset = (connection ? connection : SharedConnection())->query("SELECT SysDate = GetDate()");
    return recordset.value("SysDate").toDateTime().dateText();
}

std::string GetOption(std::string_view name) {
    Command command(SharedConnection(), "p_SetAndGet_Options");
    command.parameter("@IsSet") = std::int32_t{0};
    command.parameter("@Name") = std::string(name);
    command.parameter("@Data") = std::string();
    command.execute();
    return command.parameter("@Data").toText();
}

}  // namespace vamrules::frame
