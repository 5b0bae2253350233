// The adapter's catalog read from a SQLite database: tables and views of the temp schema (## and #
// tables) and of main, with the declared T-SQL type of every column as kept in the schema. What it
// read is kept until the schema of either changes, so a table made by one statement of a script is
// known to the next.
//
// The connection's own catalog (the script runner's) watches the connection (SQLite's authorizer,
// told of every statement prepared on it) for statements that may change a schema or end a
// transaction. Inside a write transaction that prepared none since it last looked, no schema can
// have changed: this connection changed none, and no other connection can write while this one
// holds the write lock. There it does not look again. Every statement on the connection is stepped
// before the next one of the adapter's is printed, so a statement is seen before it can change
// anything. A connection has one authorizer: any other catalog made on it looks every time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "tsql/printer.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace vamrules::sqlite {

class SqliteCatalog final : public tsql::Catalog {
public:
    enum class Watch {
        kNone,        // looks before every statement
        kConnection,  // sets db's authorizer until destroyed: only the connection's own catalog
    };
    // db must outlive the catalog.
    explicit SqliteCatalog(sqlite3* db, Watch watch = Watch::kNone);
    ~SqliteCatalog() override;
    SqliteCatalog(const SqliteCatalog&) = delete;
    SqliteCatalog& operator=(const SqliteCatalog&) = delete;

    // Forgets what was read when the schema changed since the last call.
    void refresh();
    // Changes whenever refresh() saw a changed schema; part of a cached translation's key.
    long long generation() const { return generation_; }

    const tsql::CatalogTable* find(std::string_view name) override;

private:
    std::optional<tsql::CatalogTable> load(std::string_view name, const char* schema);
    // Can the schemas have changed since the last look?
    bool mayHaveChanged() const;
    static int watch(void* catalog, int action, const char* first, const char*, const char*, const char*);

    sqlite3* db_;
    Watch watch_;
    sqlite3_stmt* probe_ = nullptr;  // kept prepared: stepped before every statement
    int probePrepared_ = 0;          // the times SQLite prepared it again for a changed schema
    long long generation_ = 0;
    bool watched_ = false;  // a statement that may change a schema was prepared since the last look
    // Names without regard to ASCII case, looked up without making a lower-case copy.
    struct CaselessHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct CaselessEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::unordered_map<std::string, std::optional<tsql::CatalogTable>, CaselessHash, CaselessEqual> tables_;
};

}  // namespace vamrules::sqlite
