// Turning a failed SQLite call into the component's Error. The engine's own result code and
// message are kept as they are (hosts and logs compare them with SQLite's documentation); the
// source is "SQLite" so an error's origin is plain once the business code adds its chain to it.
#pragma once

#include <string_view>

struct sqlite3;

namespace vamrules::sqlite {

inline constexpr std::string_view kEngineSource = "SQLite";
// Source of the errors this backend raises itself (bad names, closed connection, ...).
inline constexpr std::string_view kBackendSource = "vamrules.sqlite";

// Throws Error(extended result code, sqlite3_errmsg, "SQLite") for the last failure on db.
[[noreturn]] void throwEngineError(sqlite3* db);

// Runs SQL that returns no rows (PRAGMAs, BEGIN/COMMIT); a failure throws through throwEngineError.
void execSql(sqlite3* db, const char* sql);

}  // namespace vamrules::sqlite
