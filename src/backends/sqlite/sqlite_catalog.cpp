// Reading the catalog from SQLite's schema tables and table_info; see sqlite_catalog.hpp.
#include "backends/sqlite/sqlite_catalog.hpp"

#include <sqlite3.h>

#include <cstring>

#include "tsql/lexer.hpp"
#include "tsql/sqlite_printer.hpp"
#include "vamrules/error.hpp"

namespace vamrules::sqlite {

namespace {

// A prepared query of the catalog; finalized when it goes out of scope.
class Query {
public:
    Query(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) fail();
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, std::string_view text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail();
        return false;
    }
    std::string text(int column) const {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return value ? std::string(value, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    int integer(int column) const { return sqlite3_column_int(stmt_, column); }

private:
    [[noreturn]] void fail() { throw Error(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_), "SQLite"); }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The T-SQL types the adapter recorded in a view's text, for the columns SQLite keeps no type for.
void applyViewTypes(std::string_view sql, tsql::CatalogTable& view) {
    std::size_t start = sql.find(tsql::kViewTypesMarker);
    if (start == std::string_view::npos) return;
    start += tsql::kViewTypesMarker.size();
    std::size_t end = sql.find(" */", start);
    if (end == std::string_view::npos) return;
    std::string_view types = sql.substr(start, end - start);
    for (tsql::CatalogColumn& column : view.columns) {
        std::size_t bar = types.find('|');
        if (!column.type.isKnown()) {
            column.declared = std::string(types.substr(0, bar));
            column.type = tsql::parseDeclaredType(column.declared);
        }
        if (bar == std::string_view::npos) break;
        types.remove_prefix(bar + 1);
    }
}

}  // namespace

SqliteCatalog::SqliteCatalog(sqlite3* db, Watch watch) : db_(db), watch_(watch) {
    if (watch_ == Watch::kConnection) sqlite3_set_authorizer(db_, &SqliteCatalog::watch, this);
}

SqliteCatalog::~SqliteCatalog() {
    if (watch_ == Watch::kConnection) sqlite3_set_authorizer(db_, nullptr, nullptr);
    sqlite3_finalize(probe_);
}

// Called for every action of a statement being prepared; allows all of them. Reading and writing
// rows, calling functions and opening or releasing a savepoint leave the schemas alone; anything
// else (DDL, a PRAGMA, ATTACH, BEGIN, COMMIT, ROLLBACK, a rollback to a savepoint) may change them
// or end the write transaction that keeps other connections out.
int SqliteCatalog::watch(void* catalog, int action, const char* first, const char*, const char*, const char*) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE: break;
        case SQLITE_SAVEPOINT:
            if (first && (std::strcmp(first, "BEGIN") == 0 || std::strcmp(first, "RELEASE") == 0)) break;
            [[fallthrough]];
        default: static_cast<SqliteCatalog*>(catalog)->watched_ = true;
    }
    return SQLITE_OK;
}

bool SqliteCatalog::mayHaveChanged() const {
    return watch_ == Watch::kNone || watched_ || generation_ == 0 || sqlite3_get_autocommit(db_) != 0 || sqlite3_txn_state(db_, "main") != SQLITE_TXN_WRITE;
}

void SqliteCatalog::refresh() {
    if (!mayHaveChanged()) return;
    watched_ = false;
    // A statement prepared against the schema as it is: SQLite prepares it again when the main
    // schema changed since (by this connection or another, a rolled-back change included) and when
    // this connection changed its temp schema (which expires every statement it has prepared), and
    // one step of it shows whether it did. One step in place of a schema_version read per schema.
    if (!probe_) {
        if (sqlite3_prepare_v3(db_, "SELECT 1 FROM \"main\".\"sqlite_master\" WHERE 0", -1,
                               SQLITE_PREPARE_PERSISTENT, &probe_, nullptr) != SQLITE_OK) {
            throw Error(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_), "SQLite");
        }
    }
    // A probe that could not run (the file locked by another connection) tells nothing: what was
    // read is forgotten, and the statement that follows meets the lock itself.
    const bool ran = sqlite3_step(probe_) == SQLITE_DONE;
    sqlite3_reset(probe_);
    const int prepared = sqlite3_stmt_status(probe_, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (!ran || prepared != probePrepared_ || generation_ == 0) {
        probePrepared_ = prepared;
        tables_.clear();
        ++generation_;
    }
}

std::size_t SqliteCatalog::CaselessHash::operator()(std::string_view name) const {
    std::size_t hash = 14695981039346656037ull;  // FNV-1a over the bytes folded to lower case
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        hash *= 1099511628211ull;
    }
    return hash;
}

bool SqliteCatalog::CaselessEqual::operator()(std::string_view a, std::string_view b) const {
    return tsql::equalsIgnoreCase(a, b);
}

const tsql::CatalogTable* SqliteCatalog::find(std::string_view name) {
    auto found = tables_.find(name);
    if (found == tables_.end()) {
        std::optional<tsql::CatalogTable> table = load(name, "temp");
        if (!table) table = load(name, "main");
        found = tables_.emplace(std::string(name), std::move(table)).first;
    }
    return found->second ? &*found->second : nullptr;
}

std::optional<tsql::CatalogTable> SqliteCatalog::load(std::string_view name, const char* schema) {
    const std::string prefix = std::string("\"") + schema + "\".";
    Query object(db_, "SELECT \"name\", \"type\", \"sql\" FROM " + prefix +
                          "\"sqlite_master\" WHERE \"type\" IN ('table', 'view') AND \"name\" = ?1 COLLATE NOCASE");
    object.bind(1, name);
    if (!object.step()) return std::nullopt;
    tsql::CatalogTable table;
    table.name = object.text(0);
    table.view = object.text(1) == "view";
    table.temporary = std::string_view(schema) == "temp";

    Query columns(db_, "SELECT \"name\", \"type\", \"notnull\", \"dflt_value\", \"pk\" FROM pragma_table_info(?1, ?2)");
    columns.bind(1, table.name).bind(2, schema);
    while (columns.step()) {
        tsql::CatalogColumn column;
        column.name = columns.text(0);
        column.declared = columns.text(1);
        column.type = tsql::parseDeclaredType(column.declared);
        column.notNull = columns.integer(2) != 0;
        if (!columns.isNull(3)) column.defaultSql = columns.text(3);
        column.primaryKey = columns.integer(4) != 0;
        table.columns.push_back(std::move(column));
    }
    if (table.view) applyViewTypes(object.text(2), table);
    Query indexes(db_, "SELECT \"sql\" FROM " + prefix +
                           "\"sqlite_master\" WHERE \"type\" = 'index' AND \"tbl_name\" = ?1 AND \"sql\" IS NOT NULL");
    indexes.bind(1, table.name);
    while (indexes.step()) table.indexSql.push_back(indexes.text(0));
    return table;
}

}  // namespace vamrules::sqlite
