#include "recording_connection.hpp"

namespace vamrules::testing {
namespace {

std::string describe(const Variant& value) {
    if (value.isEmpty()) return "(empty)";
    if (value.isNull()) return "NULL";
    return value.isText() ? "'" + value.toText() + "'" : value.toText();
}

}  // namespace

std::vector<Recordset> RecordingConnection::execute(std::string_view tsql) {
    requests_.push_back("-- execute\n" + std::string(tsql));
    return engine_->execute(tsql);
}

Recordset RecordingConnection::openRecordset(std::string_view source, CursorType cursor, LockType lock) {
    requests_.push_back("-- open (cursor " + std::to_string(static_cast<int>(cursor)) + ", lock " +
                        std::to_string(static_cast<int>(lock)) + ")\n" + std::string(source));
    return engine_->openRecordset(source, cursor, lock);
}

std::vector<Recordset> RecordingConnection::callProcedure(std::string_view name, Parameters& parameters) {
    std::string entry = "-- call\n" + std::string(name);
    for (const auto& [parameter, value] : parameters.entries()) entry += "\n--   " + parameter + " = " + describe(value);
    requests_.push_back(std::move(entry));
    return engine_->callProcedure(name, parameters);
}

void RecordingConnection::beginTransaction() {
    requests_.push_back("-- begin transaction");
    engine_->beginTransaction();
}

void RecordingConnection::commitTransaction() {
    requests_.push_back("-- commit");
    engine_->commitTransaction();
}

void RecordingConnection::rollbackTransaction() {
    requests_.push_back("-- rollback");
    engine_->rollbackTransaction();
}

}  // namespace vamrules::testing
