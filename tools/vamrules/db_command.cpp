// vamrules db init --db URL [--sizes N] [--sample]: creates the reference database (a missing SQLite
// file is created) with N size slots, 10 unless given, and the sample company on request. On success
// it prints {"tables":T,"views":V,"sizes":N,"sample":true|false,"error":null}. A size count outside
// 1..40, a database that cannot be opened or one that already holds the reference tables is status 2
// with the reason on stderr; a statement that fails while creating is status 1, printed as
// {"error":{...}}, and leaves nothing behind. The URL is never printed: it may carry a password.
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "commands.hpp"
#include "refdb/reference_database.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/error.hpp"

namespace vamrules::cli {
namespace {

struct InitOptions {
    std::string url;
    refdb::ReferenceDatabaseOptions database;
};

int runInit(const InitOptions& options) {
    const std::shared_ptr<Connection> connection = openConnection(options.url, ConnectionOptions{.create = true});
    if (const auto existing = refdb::existingReferenceObjects(*connection); !existing.empty()) {
        connection->close();
        throw Error(errc::kInvalidArgument, "db init: the database already holds the reference tables (" +
                                                std::to_string(existing.size()) + " of its tables and views, such as " +
                                                existing.front() + "); nothing was changed.");
    }
    nlohmann::ordered_json output;
    int exitCode = 0;
    try {
        refdb::createReferenceDatabase(*connection, options.database);
        int views = 0;
        for (const auto& object : refdb::referenceObjects()) views += object.view ? 1 : 0;
        output = {{"tables", refdb::referenceObjects().size() - views},
                  {"views", views},
                  {"sizes", options.database.sizeCount},
                  {"sample", options.database.sample},
                  {"error", nullptr}};
    } catch (const Error& e) {
        output = {{"error", {{"number", e.number()}, {"description", e.description()}, {"source", e.source()}}}};
        exitCode = 1;
    }
    connection->close();
    std::cout << output.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return exitCode;
}

}  // namespace

void addDbCommand(CLI::App& app, int& exitCode) {
    CLI::App* db = app.add_subcommand("db", "Create and look after the reference database");
    db->require_subcommand(1);
    auto options = std::make_shared<InitOptions>();
    CLI::App* init = db->add_subcommand("init", "Create the reference database (and the sample company)");
    init->add_option("--db", options->url, "Database URL: sqlite:PATH, sqlite::memory:, postgresql://...")->required();
    init->add_option("--sizes", options->database.sizeCount, "Number of size slots S1..Sn (1 to 40)")
        ->check(CLI::Range(refdb::kMinSizeCount, refdb::kMaxSizeCount))
        ->capture_default_str();
    init->add_flag("--sample", options->database.sample, "Also load the sample company");
    init->callback([options, &exitCode] { exitCode = runInit(*options); });
}

}  // namespace vamrules::cli
