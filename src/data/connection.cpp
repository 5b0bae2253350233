// The engine-neutral parts of the connection interface: stored-procedure parameters by name, the
// command that calls a procedure, Connection::query, and the statement batch of an engine that
// sends each text on its own. Engines implement the rest.
#include "vamrules/connection.hpp"

#include "data/text_case.hpp"
#include "vamrules/error.hpp"

namespace vamrules {
namespace {

// "@SizeCount" and "SizeCount" name the same parameter, in any case.
std::string_view withoutAt(std::string_view name) { return !name.empty() && name.front() == '@' ? name.substr(1) : name; }

bool sameParameter(std::string_view a, std::string_view b) { return detail::equalsNoCase(withoutAt(a), withoutAt(b)); }

}  // namespace

Variant& Parameters::operator[](std::string_view name) {
    for (auto& [key, value] : entries_)
        if (sameParameter(key, name)) return value;
    entries_.emplace_back(std::string(name), Variant());
    return entries_.back().second;
}

const Variant* Parameters::find(std::string_view name) const {
    for (const auto& [key, value] : entries_)
        if (sameParameter(key, name)) return &value;
    return nullptr;
}

Recordset Connection::query(std::string_view tsql) {
    std::vector<Recordset> results = execute(tsql);
    if (results.empty())
        throw Error(errc::kClosed, "The statement returned no rows to read: " + std::string(tsql.substr(0, 200)), "Connection.Query");
    return std::move(results.front());
}

// One execute per text: a failing text throws, and the texts after it are never sent.
void Connection::executeBatch(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) execute(text);
}

Command::Command(std::shared_ptr<Connection> connection, std::string procedure)
    : connection_(std::move(connection)), procedure_(std::move(procedure)) {}

std::vector<Recordset> Command::execute() {
    if (!connection_) throw Error(errc::kClosed, "The command has no connection", "Command");
    if (procedure_.empty()) throw Error(errc::kInvalidArgument, "The command has no procedure to run", "Command");
    return connection_->callProcedure(procedure_, parameters_);
}

}  // namespace vamrules
