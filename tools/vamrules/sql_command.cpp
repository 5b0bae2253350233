// vamrules sql --db URL [--file F | TEXT]: runs T-SQL through the connection's adapter and prints
// {"results":[{"columns":[...],"rows":[[...]]}, ...], "error": null, "rolledBack": false} on one
// line, one entry per result set in the order the statements return them. A failing statement
// stops the run; the results so far are printed with "error" filled in, and the exit status is 1.
// BEGIN TRANSACTION, COMMIT and ROLLBACK run on the connection; a transaction left open by a failure
// or by the end of the text is rolled back ("rolledBack": true). A database that cannot be opened,
// a bad URL or an unreadable file is status 2 with the reason on stderr.
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands.hpp"
#include "server/report_json.hpp"
#include "server/sql_results.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/error.hpp"

namespace vamrules::cli {
namespace {

struct SqlOptions {
    std::string url;
    std::string file;
    std::vector<std::string> words;  // the statement text given on the command line
};

std::string readStatements(const SqlOptions& options) {
    if (options.file.empty()) {
        if (options.words.empty()) throw Error(errc::kInvalidArgument, "sql: give the statements as TEXT or with --file F.");
        std::string text;
        for (const std::string& word : options.words) text += (text.empty() ? "" : " ") + word;
        return text;
    }
    std::ifstream in(options.file, std::ios::binary);
    if (!in) throw Error(errc::kInvalidArgument, "sql: cannot read the file '" + options.file + "'.");
    std::string statements;
    // A file whose size is known is read in one piece, so that a long text is not copied as it
    // grows; a pipe is read as it comes.
    const std::streamoff size = in.seekg(0, std::ios::end) ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size > 0 && in.seekg(0)) {
        statements.resize(static_cast<std::size_t>(size));
        in.read(statements.data(), size);
        statements.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (statements.empty()) {
        in.clear();
        in.seekg(0);  // a pipe cannot seek and has given nothing yet
        in.clear();
        std::ostringstream text;
        text << in.rdbuf();
        statements = text.str();
    }
    if (statements.starts_with("\xEF\xBB\xBF")) statements.erase(0, 3);  // a UTF-8 byte-order mark
    return statements;
}

void writeOutput(std::ostream& out, server::SqlOutcome& outcome) {
    out << R"({"results":)" << server::ResultSetsJson(outcome.results) << R"(,"error":)"
        << (outcome.error ? server::ErrorJson(*outcome.error) : std::string("null")) << R"(,"rolledBack":)"
        << (outcome.rolledBack ? "true" : "false") << "}\n";
}

int runSql(const SqlOptions& options) {
    const std::string statements = readStatements(options);
    const std::shared_ptr<Connection> connection = openConnection(options.url);
    server::SqlOutcome outcome = server::RunStatements(*connection, statements);
    writeOutput(std::cout, outcome);
    connection->close();
    return outcome.error ? 1 : 0;
}

}  // namespace

void addSqlCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<SqlOptions>();
    CLI::App* sql = app.add_subcommand("sql", "Run T-SQL through the adapter and print JSON");
    sql->add_option("--db", options->url, "Database URL: sqlite:PATH, sqlite::memory:")->required();
    CLI::Option* file = sql->add_option("--file", options->file, "A file of T-SQL statements (UTF-8)");
    CLI::Option* text = sql->add_option("text", options->words, "T-SQL statements");
    file->excludes(text);
    sql->callback([options, &exitCode] { exitCode = runSql(*options); });
}

}  // namespace vamrules::cli
