// See engine_fixture.hpp.
#include "engine_fixture.hpp"

#include <libpq-fe.h>

#include <stdexcept>

#include "backends/postgres/pg_catalog.hpp"
#include "backends/postgres/pg_procedures.hpp"
#include "backends/postgres/pg_script_runner.hpp"
#include "backends/postgres/pg_session.hpp"
#include "backends/sqlite/sqlite_catalog.hpp"
#include "postgres_test_server.hpp"
#include "tsql/parser.hpp"
#include "tsql/postgres_printer.hpp"
#include "tsql/sqlite_printer.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql::testing {

struct EngineFixture::Postgres {
    vamrules::testing::PostgresTestSchema schema;
    postgres::Session session{schema.url()};
    postgres::PostgresCatalog catalog{session};
    postgres::ScriptRunner runner{session, catalog};

    Postgres() {
        postgres::prepareSession(session, 30);
        session.exec(
            "DROP FUNCTION getsizecount; CREATE FUNCTION getsizecount(sizecount smallint DEFAULT NULL, "
            "posted integer DEFAULT NULL) RETURNS TABLE(\"SizeCount\" integer) LANGUAGE sql AS 'SELECT 3'");
    }
};

namespace {

std::vector<sqlite::ResultSet> asSqliteSets(std::vector<postgres::ResultSet>&& sets) {
    std::vector<sqlite::ResultSet> converted;
    for (postgres::ResultSet& set : sets) converted.push_back({std::move(set.fields), std::move(set.rows)});
    return converted;
}

}  // namespace

EngineFixture::EngineFixture(FixtureEngine engine) : EngineFixture() {
    if (engine == FixtureEngine::Postgres) postgres_ = std::make_unique<Postgres>();
}

std::vector<sqlite::ResultSet> EngineFixture::run(const std::string& tsql) {
    if (postgres_) return asSqliteSets(postgres_->runner.run(tsql));
    return runner_->run(tsql);
}

Rows textRows(const sqlite::ResultSet& set) {
    Rows rows;
    for (const auto& row : set.rows) {
        std::vector<std::string> text;
        for (const Variant& value : row) text.push_back(value.isNull() ? "NULL" : value.toText());
        rows.push_back(std::move(text));
    }
    return rows;
}

EngineFixture::EngineFixture() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("cannot open SQLite in memory");
    runner_ = std::make_unique<sqlite::ScriptRunner>(db_, [this](std::string_view name, Parameters& parameters) {
        Call call{std::string(name), {}};
        for (const auto& [key, value] : parameters.entries()) call.arguments.emplace_back(key, value.toText());
        calls_.push_back(call);
        if (name == "p_DropTable") {
            std::string table = parameters["@1"].toText();
            std::string quoted;
            for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            std::string sql = "DROP TABLE IF EXISTS \"" + quoted + "\"";
            sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
            return std::vector<sqlite::ResultSet>{};
        }
        if (name == "GetSizeCount") {
            sqlite::ResultSet set;
            set.fields.push_back(FieldDefinition{"SizeCount", DataType::Integer, 4, 0, 0, {}, false});
            set.rows.push_back({Variant(std::int32_t{3})});
            return std::vector<sqlite::ResultSet>{set};
        }
        throw Error(2812, "Could not find stored procedure '" + std::string(name) + "'.", "SQLite");
    });
}

EngineFixture::~EngineFixture() {
    runner_.reset();
    sqlite3_close(db_);
}

Rows EngineFixture::rows(const std::string& tsql) {
    auto sets = run(tsql);
    if (sets.empty()) throw std::runtime_error("no result set from: " + tsql);
    return textRows(sets.back());
}

std::string EngineFixture::translate(const std::string& tsql) {
    sqlite::SqliteCatalog catalog(db_);
    catalog.refresh();
    SqlitePrinter sqlitePrinter(catalog);
    std::unique_ptr<PostgresPrinter> postgresPrinter;
    if (postgres_) {
        postgres_->catalog.forget();
        postgresPrinter = std::make_unique<PostgresPrinter>(postgres_->catalog);
    }
    const auto print = [&](const Statement& statement) {
        return postgresPrinter ? postgresPrinter->print(statement) : sqlitePrinter.print(statement);
    };
    Printer& printer = postgresPrinter ? static_cast<Printer&>(*postgresPrinter) : sqlitePrinter;
    Script script = parse(tsql);
    std::string text;
    for (const auto& statement : script.statements) {
        if (!text.empty()) text += "; ";
        if (statement->kind == StatementKind::If) {
            text += "IF " + printer.printCondition(*statement->condition);
        } else if (statement->kind == StatementKind::Call) {
            text += "CALL " + statement->target.name();
        } else {
            Translation t = print(*statement);
            for (std::size_t i = 0; i < t.steps.size(); ++i) text += (i ? "; " : "") + t.steps[i].sql;
        }
    }
    return text;
}

Rows EngineFixture::native(const std::string& sql) {
    Rows rows;
    if (postgres_) {
        postgres::Result result = postgres_->session.exec(sql);
        for (int r = 0; r < PQntuples(result.get()); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < PQnfields(result.get()); ++c) {
                row.push_back(PQgetisnull(result.get(), r, c) ? "NULL" : PQgetvalue(result.get(), r, c));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    auto collect = [](void* out, int count, char** values, char**) {
        std::vector<std::string> row;
        for (int i = 0; i < count; ++i) row.push_back(values[i] ? values[i] : "NULL");
        static_cast<Rows*>(out)->push_back(std::move(row));
        return 0;
    };
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), collect, &rows, &message) != SQLITE_OK) {
        std::string text = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
    return rows;
}

}  // namespace vamrules::tsql::testing
