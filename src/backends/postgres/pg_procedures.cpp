// See pg_procedures.hpp. A procedure is a function of the database found as PostgreSQL finds it
// (the search path); its arguments are bound as text and cast to the declared types in the call.
#include "backends/postgres/pg_procedures.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "backends/postgres/pg_wire.hpp"
#include "refdb/embedded_scripts.hpp"
#include "tsql/postgres_printer.hpp"
#include "vamrules/error.hpp"

namespace vamrules::postgres {
namespace {


constexpr const char* kArguments =
    "SELECT p.oid, a.name, a.mode, format_type(a.type, NULL), p.pronargdefaults, p.proretset "
    "FROM pg_catalog.pg_proc p LEFT JOIN LATERAL unnest("
    "  coalesce(p.proargnames, array_fill(''::text, ARRAY[cardinality(coalesce(p.proallargtypes, p.proargtypes::oid[]))])),"
    "  coalesce(p.proargmodes::text[], array_fill('i'::text, ARRAY[cardinality(p.proargtypes::oid[])])),"
    "  coalesce(p.proallargtypes, p.proargtypes::oid[])) WITH ORDINALITY AS a(name, mode, type, n) ON true "
    "WHERE p.proname = $1 AND p.prokind = 'f' AND pg_catalog.pg_function_is_visible(p.oid) "
    "ORDER BY p.oid, a.n";

struct Argument {
    std::string name;  // as declared (lower case)
    std::string type;  // format_type text
    bool input = true;
    bool output = false;
    bool table = false;  // a column of RETURNS TABLE
    bool hasDefault = false;
    std::size_t position = 0;  // 1-based among the inputs
};

Error procedureError(const Wire& wire, long number, std::string description) {
    return Error(number, std::move(description), wire.errorSource());
}

std::optional<std::size_t> positionalIndex(std::string_view name) {
    if (name.size() < 2 || name.front() != '@') return std::nullopt;
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), index);
    if (ec != std::errc() || end != name.data() + name.size() || index == 0) return std::nullopt;
    return index;
}

std::string quotedName(std::string_view name) {
    std::string text = "\"";
    for (char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

// The declared arguments, or nullopt when no visible function has the name.
std::optional<std::vector<Argument>> argumentsOf(Wire& wire, const std::string& folded, bool& returnsSet) {
    const WireResult r = wire.run(kArguments, {folded});
    const std::size_t rows = r.size();
    if (rows == 0) return std::nullopt;
    const std::string oid = r.text(0, 0);
    const int defaults = std::stoi(r.text(0, 4));
    returnsSet = r.text(0, 5) == "t";
    std::vector<Argument> arguments;
    for (std::size_t i = 0; i < rows && oid == r.text(i, 0); ++i) {
        if (r.isNull(i, 1)) break;  // a function without arguments
        Argument a;
        a.name = r.text(i, 1);
        const std::string mode = r.text(i, 2);
        a.type = r.text(i, 3);
        a.input = mode == "i" || mode == "b" || mode == "v";
        a.output = mode == "o" || mode == "b";
        a.table = mode == "t";
        arguments.push_back(std::move(a));
    }
    std::size_t inputs = 0;
    for (Argument& a : arguments) {
        if (a.input) a.position = ++inputs;
    }
    for (Argument& a : arguments) {
        if (a.input) a.hasDefault = a.position + static_cast<std::size_t>(defaults) > inputs;
    }
    return arguments;
}

}  // namespace

namespace {

// The support scripts of this build, and their fingerprint (FNV-1a over their text): a database
// whose tsql_support_fingerprint() gives another, or none, gets them (again).
std::vector<std::string_view> supportScripts() {
    std::vector<std::string_view> scripts;
    for (const auto& script : refdb::embeddedScripts()) {
        if (script.path.starts_with("postgres/")) scripts.push_back(script.text);
    }
    return scripts;
}

std::string supportFingerprint() {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const std::string_view script : supportScripts()) {
        for (const char c : script) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace

void installSupport(Wire& wire) {
    static const std::string fingerprint = supportFingerprint();
    if (wire.run("SELECT to_regproc('tsql_support_fingerprint') IS NOT NULL").text(0, 0) == "t") {
        if (fingerprint == wire.run("SELECT tsql_support_fingerprint()").text(0, 0)) return;
    }
    wire.begin();
    try {
        // Two connections meeting a new database install one after the other, not together.
        wire.run("SELECT pg_advisory_xact_lock(hashtext('vamrules support objects'))");
        for (const std::string_view script : supportScripts()) wire.run(std::string(script));
        wire.run("CREATE OR REPLACE FUNCTION tsql_support_fingerprint() RETURNS text LANGUAGE sql IMMUTABLE "
                     "AS $$ SELECT '" + fingerprint + "' $$");
        wire.commit();
    } catch (...) {
        try {
            wire.rollback();
        } catch (const Error&) {  // NOLINT(bugprone-empty-catch): the first failure is the one to report
        }
        throw;
    }
}

// statement_timeout is in milliseconds; 0 means no limit on both sides.
std::string timeoutSetting(int seconds) {
    return "SET statement_timeout = " + std::to_string(static_cast<long long>(seconds) * 1000);
}

// Grouped rows come in the order of their groups, as from the server's stream aggregate and from
// SQLite, not in a hash table's order: IDENTITY numbers of SELECT ... INTO follow that order.
void prepareSession(Wire& wire, int commandTimeoutSeconds) {
    wire.run("SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD'; SET extra_float_digits = 1; "
                 "SET enable_hashagg = off; " +
                 timeoutSetting(commandTimeoutSeconds));
    installSupport(wire);
}

std::vector<ResultSet> callProcedure(Wire& wire, std::string_view name, Parameters& parameters) {
    bool returnsSet = false;
    const std::optional<std::vector<Argument>> declared = argumentsOf(wire, tsql::foldName(name), returnsSet);
    if (!declared) throw procedureError(wire, 2812, "Could not find stored procedure '" + std::string(name) + "'.");

    // Each input argument's value: by its name, else by its position.
    std::vector<std::optional<std::string>> values;
    std::string call = "SELECT * FROM " + quotedName(tsql::foldName(name)) + "(";
    std::size_t bound = 0;
    for (const Argument& a : *declared) {
        if (!a.input) continue;
        const Variant* value = parameters.find("@" + a.name);
        if (!value || value->isEmpty()) value = parameters.find("@" + std::to_string(a.position));
        if (!value || value->isEmpty()) {
            if (a.hasDefault) continue;
            throw procedureError(wire, 201, "Procedure or function '" + std::string(name) + "' expects parameter '@" + a.name +
                                          "', which was not supplied.");
        }
        values.push_back(value->isNull() ? std::nullopt : std::optional<std::string>(parameterText(*value)));
        call += (bound++ ? ", " : "") + quotedName(a.name) + " => CAST($" + std::to_string(values.size()) + " AS " + a.type + ")";
    }
    std::size_t inputs = 0;
    for (const Argument& a : *declared) inputs += a.input ? 1 : 0;
    for (const auto& entry : parameters.entries()) {
        const std::optional<std::size_t> index = positionalIndex(entry.first);
        if (index && *index > inputs) {
            throw procedureError(wire, 8144, "Procedure or function " + std::string(name) + " has too many arguments specified.");
        }
    }
    const WireResult result = wire.run(call + ")", values);

    bool anyTable = false, anyOutput = false;
    for (const Argument& a : *declared) {
        anyTable = anyTable || a.table;
        anyOutput = anyOutput || a.output;
    }
    if (anyTable || (returnsSet && !anyOutput)) return {readResult(result, {})};
    if (!anyOutput || result.size() == 0) return {};
    ResultSet outputs = readResult(result, {});
    for (std::size_t i = 0; i < outputs.fields.size(); ++i) {
        const std::string& column = outputs.fields[i].name;
        for (const Argument& a : *declared) {
            if (!a.output || a.name != column) continue;
            parameters["@" + a.name] = outputs.rows.front()[i];
            if (a.input && parameters.find("@" + std::to_string(a.position))) {
                parameters["@" + std::to_string(a.position)] = outputs.rows.front()[i];
            }
        }
    }
    return {};
}

}  // namespace vamrules::postgres
