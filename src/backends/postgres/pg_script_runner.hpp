// Runs T-SQL text on PostgreSQL: parses it with the adapter, prints each statement for PostgreSQL
// against the catalog as it is at that moment, carries out IF ... ELSE and procedure calls
// written as text, and hands back every result set. A statement runs whole or not at all: its
// steps share a transaction of their own, or, inside the host's transaction, a savepoint, so
// that a failed statement leaves the host's transaction usable, as on the server.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/postgres/pg_catalog.hpp"
#include "backends/postgres/pg_values.hpp"
#include "vamrules/connection.hpp"

namespace vamrules::tsql {
struct LiftedText;
}

namespace vamrules::postgres {

class Wire;
struct ShapeTemplate;
struct PipelinedRow;
struct InsertRows;

// Runs body as one statement (see above); `several` when it has more than one step.
void runAsOneStatement(Wire& wire, bool several, const std::function<void()>& body);

class ScriptRunner {
public:
    ScriptRunner(Wire& wire, PostgresCatalog& catalog);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Throws Error: the server's error for engine failures, kSyntax naming the construct and its
    // position for T-SQL the adapter cannot read or print for PostgreSQL.
    std::vector<ResultSet> run(std::string_view tsql);
    // Runs the texts as run() would, one after another, for their effect only: consecutive texts of
    // one statement whose prepared shape writes rows go to the server together (Wire::runPipeline),
    // the others one at a time. The first failing text's error is thrown; the texts before it stay
    // as run() leaves them, the texts after it never run.
    void runBatch(const std::vector<std::string>& texts);

private:
    // The template of a one-statement text's shape, prepared on the server when it can be; nullptr
    // when the text has no shape to reuse (see runShaped).
    ShapeTemplate* shapeFor(std::string_view tsql, const tsql::LiftedText& lifted);
    // The rows a one-row INSERT shape may share a statement with (null when none), looked up once.
    std::shared_ptr<InsertRows> insertRowsOf(ShapeTemplate& shape, std::string_view tsql);
    // Sends the rows together as one unit; throws the first failing row's error, the rows before it
    // kept. `together`: one-row INSERTs of one statement go several rows to a statement.
    void runPipelined(const std::vector<PipelinedRow>& rows, bool together = true);

    // Runs a one-statement text on the translation and prepared statements of its shape (a text
    // that differs only in literal values ran before), binding its literals; false when it cannot.
    bool runShaped(std::string_view tsql, std::vector<ResultSet>& results);

    struct Shapes;
    Wire& wire_;
    PostgresCatalog& catalog_;
    std::unique_ptr<Shapes> shapes_;
    long long rowCount_ = 0;  // @@ROWCOUNT, kept from one text to the next as the server keeps it
};

}  // namespace vamrules::postgres
