// The database-side procedures of a SQLite database. On the server they are stored procedures; here
// they are C++ routines registered by name, reached both by a Command (parameters by name, such as
// "@SizeCount") and by procedure calls written as text, whose positional arguments arrive from the
// script runner as "@1", "@2", ... and are matched to the procedure's declared parameters in order.
// Further procedures are added to the registry by name; names compare without regard to case.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sqlite/script_runner.hpp"
#include "vamrules/connection.hpp"

struct sqlite3;

namespace vamrules::sqlite {

// What a procedure works with: the database for its own prepared statements, and the connection's
// runner for T-SQL as the business code writes it (result sets it returns go back to the caller).
struct ProcedureContext {
    sqlite3* db;
    ScriptRunner& runner;
};

struct Procedure {
    // In declaration order; a text call's "@1" is the first of these, "@2" the second, ...
    std::vector<std::string> parameters;
    std::function<std::vector<ResultSet>(const ProcedureContext& context, Parameters& parameters)> body;
};

class ProcedureRegistry {
public:
    void add(std::string name, Procedure procedure);  // replaces a procedure of the same name
    const Procedure* find(std::string_view name) const;

    // Runs the procedure. Positional arguments are copied to the declared names before the
    // call and outputs copied back after it. Errors as the server gives them: 2812 for an unknown
    // procedure, 8144 for too many arguments.
    std::vector<ResultSet> call(const ProcedureContext& context, std::string_view name, Parameters& parameters) const;

private:
    std::map<std::string, Procedure, std::less<>> procedures_;  // keyed by the lower-case name
};

// The procedures of the reference database: GetSizeCount, p_DropTable, p_SetAndGet_Options,
// p_RebuildTextIndexes (the upgrade of an older file), sp_getapplock and the posting and order ones.
const ProcedureRegistry& referenceProcedures();

}  // namespace vamrules::sqlite
