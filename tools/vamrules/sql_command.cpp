// vamrules sql --db URL [--file F | TEXT]: runs T-SQL through the connection's adapter and prints
// {"results":[{"columns":[...],"rows":[[...]]}, ...], "error": null} on one line, one entry per
// result set in the order the statements return them. A failing statement stops the run; the
// results so far are printed with "error" filled in, and the exit status is 1. A database that
// cannot be opened, a bad URL or an unreadable file is status 2 with the reason on stderr.
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands.hpp"
#include "tsql/parser.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/error.hpp"
#include "vamrules/json.hpp"

namespace vamrules::cli {
namespace {

struct SqlOptions {
    std::string url;
    std::string file;
    std::vector<std::string> words;  // the statement text given on the command line
};

std::string jsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string readStatements(const SqlOptions& options) {
    if (options.file.empty()) {
        if (options.words.empty()) throw Error(errc::kInvalidArgument, "sql: give the statements as TEXT or with --file F.");
        std::string text;
        for (const std::string& word : options.words) text += (text.empty() ? "" : " ") + word;
        return text;
    }
    std::ifstream in(options.file, std::ios::binary);
    if (!in) throw Error(errc::kInvalidArgument, "sql: cannot read the file '" + options.file + "'.");
    std::ostringstream text;
    text << in.rdbuf();
    std::string statements = text.str();
    if (statements.starts_with("\xEF\xBB\xBF")) statements.erase(0, 3);  // a UTF-8 byte-order mark
    return statements;
}

// The text of each statement, so that a failing one still leaves the results of those before it to
// print. The whole text is read first: a statement the adapter cannot read stops the run before
// anything has run, as it does inside one execute.
std::vector<std::string_view> splitStatements(std::string_view text) {
    const tsql::Script script = tsql::parse(text);
    std::vector<std::string_view> statements;
    for (const auto& statement : script.statements) {
        const std::size_t begin = statement->position.offset;
        statements.push_back(text.substr(begin, statement->endOffset - begin));
    }
    return statements;
}

void writeResult(std::ostream& out, Recordset& recordset) {
    out << R"({"columns":[)";
    for (std::size_t i = 0; i < recordset.fieldCount(); ++i) {
        out << (i ? "," : "") << jsonString(recordset.field(i).name());
    }
    out << R"(],"rows":[)";
    for (bool first = true; !recordset.eof(); recordset.moveNext(), first = false) {
        out << (first ? "[" : ",[");
        for (std::size_t i = 0; i < recordset.fieldCount(); ++i) {
            out << (i ? "," : "") << variantToJson(recordset.field(i).value());
        }
        out << ']';
    }
    out << "]}";
}

void writeOutput(std::ostream& out, std::vector<Recordset>& results, const std::optional<Error>& error) {
    out << R"({"results":[)";
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (i) out << ',';
        writeResult(out, results[i]);
    }
    out << R"(],"error":)";
    if (error) {
        out << R"({"number":)" << error->number() << R"(,"description":)" << jsonString(error->description())
            << R"(,"source":)" << jsonString(error->source()) << '}';
    } else {
        out << "null";
    }
    out << "}\n";
}

int runSql(const SqlOptions& options) {
    const std::string statements = readStatements(options);
    const std::shared_ptr<Connection> connection = openConnection(options.url);
    std::vector<Recordset> results;
    std::optional<Error> error;
    try {
        for (const std::string_view statement : splitStatements(statements)) {
            for (Recordset& result : connection->execute(statement)) results.push_back(std::move(result));
        }
    } catch (const Error& e) {
        error = e;
    }
    writeOutput(std::cout, results, error);
    connection->close();
    return error ? 1 : 0;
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
