// The procedure registry and the procedures of the reference database; see procedures.hpp.
// Options live in SysOption (Name VARCHAR(50) NOT NULL PRIMARY KEY, Data VARCHAR(255) NULL); names
// compare as the server's default collation does (without case and trailing blanks).
#include "backends/sqlite/procedures.hpp"

#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "backends/sqlite/procedures_order_owe.hpp"
#include "backends/sqlite/procedures_posting.hpp"
#include "backends/sqlite/sqlite_error.hpp"
#include "backends/sqlite/statement.hpp"
#include "backends/sqlite/table_name.hpp"
#include "backends/sqlite/text_collation.hpp"
#include "vamrules/error.hpp"

namespace vamrules::sqlite {
namespace {

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// "@3" gives 3; any other name gives nullopt.
std::optional<std::size_t> positionalIndex(std::string_view name) {
    if (name.size() < 2 || name.front() != '@') return std::nullopt;
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), index);
    if (ec != std::errc() || end != name.data() + name.size() || index == 0) return std::nullopt;
    return index;
}

Error backendError(long number, std::string description) {
    return Error(number, std::move(description), std::string(kBackendSource));
}

// The value of a parameter the procedure cannot do without (server error 201 when missing).
const Variant& required(const Parameters& parameters, std::string_view procedure, std::string_view name) {
    const Variant* value = parameters.find(name);
    if (!value || value->isEmpty()) {
        throw backendError(201, "Procedure or function '" + std::string(procedure) + "' expects parameter '" +
                                    std::string(name) + "', which was not supplied.");
    }
    return *value;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Text going into a VARCHAR(size) column fails as on the server when it is too long.
void checkFits(std::string_view text, std::size_t size) {
    if (characterCount(text) > size) throw backendError(8152, "String or binary data would be truncated.");
}

constexpr std::string_view kSelectOption =
    "SELECT Data FROM SysOption WHERE RTRIM(Name) = RTRIM(?1) COLLATE NOCASE";

// The option's text, or nullopt when the row is missing; a NULL Data reads as "".
std::optional<std::string> readOption(sqlite3* db, std::string_view name) {
    Statement select(db, kSelectOption);
    select.bind(1, name);
    if (!select.step()) return std::nullopt;
    return select.text(0);
}

void writeOption(sqlite3* db, std::string_view name, std::optional<std::string_view> data) {
    checkFits(name, 50);
    if (data) checkFits(*data, 255);
    // Insert the row when it is missing, then set it: either way the row ends with our value.
    Statement insert(db,
                     "INSERT INTO SysOption (Name, Data) SELECT ?1, NULL WHERE NOT EXISTS "
                     "(SELECT 1 FROM SysOption WHERE RTRIM(Name) = RTRIM(?1) COLLATE NOCASE)");
    insert.bind(1, name).run();
    Statement update(db, "UPDATE SysOption SET Data = ?2 WHERE RTRIM(Name) = RTRIM(?1) COLLATE NOCASE");
    update.bind(1, name).bindTextOrNull(2, data).run();
}

// "@SizeCount" output: the number of size columns, the integer kept under SysOption 'SizeCount'.
// "@Posted" is accepted for the callers' sake; every bill kind has the same columns here.
std::vector<ResultSet> getSizeCount(const ProcedureContext& context, Parameters& parameters) {
    const std::optional<std::string> data = readOption(context.db, "SizeCount");
    if (!data) throw backendError(errc::kEngine, "The size count is not set: SysOption has no row 'SizeCount'.");
    std::string_view digits = *data;
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
    int count = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (ec != std::errc() || end != digits.data() + digits.size() || count < 0 ||
        count > std::numeric_limits<std::int16_t>::max()) {
        throw backendError(errc::kEngine, "The size count in SysOption is not a number of size columns: '" + *data + "'.");
    }
    parameters["@SizeCount"] = static_cast<std::int16_t>(count);
    return {};
}

// Drops the named table when it exists, a temporary one first (as names resolve), else one of the
// database; a missing table is no error. Only table names as hosts write them are accepted.
std::vector<ResultSet> dropTable(const ProcedureContext& context, Parameters& parameters) {
    sqlite3* db = context.db;
    const std::string text = required(parameters, "p_DropTable", "@TableName").toText();
    const std::optional<std::string> name = bareTableName(text);
    if (!name) throw backendError(errc::kInvalidArgument, "p_DropTable: '" + text + "' is not a table name.");
    for (const std::string_view schema : {"temp", "main"}) {
        std::string stored;
        {  // the look-up is finished before the drop: SQLite refuses to drop under an active read
            Statement find(db, "SELECT name FROM " + std::string(schema) +
                                   ".sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
            if (!find.bind(1, *name).step()) continue;
            stored = find.text(0);
        }
        execSql(db, ("DROP TABLE " + std::string(schema) + "." + quoteIdentifier(stored)).c_str());
        return {};
    }
    return {};
}

// "@IsSet" 1 writes "@Data" under "@Name"; 0 reads the option into "@Data" ("" when it is missing).
std::vector<ResultSet> setAndGetOptions(const ProcedureContext& context, Parameters& parameters) {
    sqlite3* db = context.db;
    constexpr std::string_view kName = "p_SetAndGet_Options";
    const std::int64_t isSet = required(parameters, kName, "@IsSet").toInt64();
    const std::string name = required(parameters, kName, "@Name").toText();
    if (isSet == 1) {
        const Variant* data = parameters.find("@Data");
        if (data && (data->isNull() || data->isEmpty())) {
            writeOption(db, name, std::nullopt);
        } else {
            writeOption(db, name, data ? data->toText() : std::string());
        }
    } else if (isSet == 0) {
        parameters["@Data"] = readOption(db, name).value_or(std::string());
    } else {
        throw backendError(errc::kInvalidArgument, "p_SetAndGet_Options: @IsSet must be 1 (write) or 0 (read).");
    }
    return {};
}

// SQL Server's application lock, which the component takes before it reads the greatest code of a
// table. A SQLite database lets one writer in at a time (a member's transaction begins IMMEDIATE),
// so the writer that takes a code already holds the only lock there is.
std::vector<ResultSet> getAppLock(const ProcedureContext&, Parameters& parameters) {
    for (const std::string_view required : {"@Resource", "@LockMode"}) {
        const Variant* value = parameters.find(required);
        if (!value || value->isEmpty() || value->isNull()) {
            throw backendError(201, "Procedure or function 'sp_getapplock' expects parameter '" + std::string(required) +
                                        "', which was not supplied.");
        }
    }
    return {};
}

// Every index on text rebuilt in the collation's present order (the upgrade of a file whose indexes
// an earlier release built).
std::vector<ResultSet> rebuildIndexesOnText(const ProcedureContext& context, Parameters&) {
    rebuildTextIndexes(context.db);
    return {};
}

ProcedureRegistry makeReferenceProcedures() {
    ProcedureRegistry registry;
    registry.add("GetSizeCount", {{"@SizeCount", "@Posted"}, getSizeCount});
    registry.add("p_DropTable", {{"@TableName"}, dropTable});
    registry.add("p_SetAndGet_Options", {{"@IsSet", "@Name", "@Data"}, setAndGetOptions});
    registry.add("p_RebuildTextIndexes", {{}, rebuildIndexesOnText});
    registry.add("sp_getapplock", {{"@Resource", "@LockMode", "@LockOwner", "@LockTimeout", "@DbPrincipal"}, getAppLock});
    addOrderOweProcedures(registry);
    addPostingProcedures(registry);
    return registry;
}

}  // namespace

void ProcedureRegistry::add(std::string name, Procedure procedure) {
    procedures_.insert_or_assign(lowerAscii(name), std::move(procedure));
}

const Procedure* ProcedureRegistry::find(std::string_view name) const {
    const auto found = procedures_.find(lowerAscii(name));
    return found == procedures_.end() ? nullptr : &found->second;
}

std::vector<ResultSet> ProcedureRegistry::call(const ProcedureContext& context, std::string_view name,
                                               Parameters& parameters) const {
    const Procedure* procedure = find(name);
    if (!procedure) throw backendError(2812, "Could not find stored procedure '" + std::string(name) + "'.");

    std::vector<std::pair<std::string, std::string>> positional;  // "@2" -> "@Name"
    for (const auto& [given, value] : parameters.entries()) {
        const std::optional<std::size_t> index = positionalIndex(given);
        if (!index) continue;
        if (*index > procedure->parameters.size()) {
            throw backendError(8144, "Procedure or function " + std::string(name) + " has too many arguments specified.");
        }
        positional.emplace_back(given, procedure->parameters[*index - 1]);
    }
    // Copies are taken first: operator[] may add an entry and move the others.
    const auto copy = [&parameters](const std::string& from, const std::string& to) {
        const Variant value = *parameters.find(from);
        parameters[to] = value;
    };
    for (const auto& [given, declared] : positional) copy(given, declared);
    std::vector<ResultSet> results = procedure->body(context, parameters);
    for (const auto& [given, declared] : positional) copy(declared, given);
    return results;
}

const ProcedureRegistry& referenceProcedures() {
    static const ProcedureRegistry registry = makeReferenceProcedures();
    return registry;
}

}  // namespace vamrules::sqlite
