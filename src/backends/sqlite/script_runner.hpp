// Runs T-SQL text on a SQLite database: parses it with the adapter, prints each statement for
// SQLite against the database's current catalog (so a table made by one statement is known to the
// next), carries out what SQLite has no statement for (IF ... ELSE, procedure calls written as
// text, SELECT ... INTO with the source's declared types, ALTER COLUMN), and hands back every
// result set with its fields described as the data layer describes them.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "tsql/lexer.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/recordset.hpp"

struct sqlite3;

namespace vamrules::sqlite {

struct ResultSet {
    std::vector<FieldDefinition> fields;
    std::vector<std::vector<Variant>> rows;
};

// A procedure of the database, reached by a text call ("p_DropTable 'name'") or by a Command.
// Positional arguments of a text call arrive as "@1", "@2", ...; named ones under their names.
using ProcedureHandler = std::function<std::vector<ResultSet>(std::string_view name, Parameters& parameters)>;

class ScriptRunner {
public:
    // Registers the adapter's SQL functions (exact decimal arithmetic, ISNULL, SPACE, STR, ...) on db.
    ScriptRunner(sqlite3* db, ProcedureHandler procedures);

    // Throws Error: the engine's own message for engine failures, kSyntax naming the construct and
    // its position for T-SQL the adapter cannot read or print for SQLite.
    std::vector<ResultSet> run(std::string_view tsql);
    // The same for a one-statement text whose literals the caller lifted (liftLiterals(tsql)).
    std::vector<ResultSet> run(std::string_view tsql, const tsql::LiftedText& lifted);

private:
    // Runs a one-statement text on the translation and prepared steps of its shape (a text that
    // differs only in literal values ran before), binding its literals; false when it cannot. The
    // text holds no marker bytes.
    bool runShaped(std::string_view tsql, const tsql::LiftedText& lifted, std::vector<ResultSet>& results);
    std::vector<ResultSet> runParsed(std::string_view tsql, std::vector<ResultSet>&& results);

    struct Impl;
    sqlite3* db_;
    ProcedureHandler procedures_;
    std::shared_ptr<Impl> impl_;  // the catalog read from db, the translations and shapes already made
};

}  // namespace vamrules::sqlite
