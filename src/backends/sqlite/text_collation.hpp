// The collation "tsql" of SQLite databases: text compared as the server's default collation and
// PostgreSQL's ICU collation "tsql" (db/postgres/10_adapter.sql) compare it. Case is ignored,
// trailing blanks do not count ('abc' = 'ABC '), and ASCII sorts as ICU's root order does:
// blanks, then punctuation and symbols, then digits, then letters ('10:30:00' < '100000.00').
//
// Every index on a text column of a SQLite database is kept in this order, so a file whose
// indexes were built under another order must be reindexed before it is read: the connection
// does that when it opens such a file (rebuildTextIndexesIfOlder).
#pragma once

struct sqlite3;

namespace vamrules::sqlite {

// The collation function given to sqlite3_create_collation_v2 (UTF-8 text).
int compareText(void*, int leftLength, const void* left, int rightLength, const void* right);

// Rebuilds every index that uses the collation, in the order of this program.
void rebuildTextIndexes(sqlite3* db);

// A file keeps the order its text indexes were built in as its user_version; one built in an
// earlier order (or before the number was kept) is reindexed here, once, and marked. Does nothing
// for an in-memory database or one already in this order.
void rebuildTextIndexesIfOlder(sqlite3* db);

}  // namespace vamrules::sqlite
