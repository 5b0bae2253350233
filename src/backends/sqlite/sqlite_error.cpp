// Engine errors of SQLite as Error values; see sqlite_error.hpp.
#include "backends/sqlite/sqlite_error.hpp"

#include <sqlite3.h>

#include <string>

#include "vamrules/error.hpp"

namespace vamrules::sqlite {

void throwEngineError(sqlite3* db) {
    throw Error(sqlite3_extended_errcode(db), sqlite3_errmsg(db), std::string(kEngineSource));
}

void execSql(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throwEngineError(db);
}

}  // namespace vamrules::sqlite
