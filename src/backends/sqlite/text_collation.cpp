// See text_collation.hpp. A comparison looks each byte up in one table of weights: equal weights
// for a letter's two cases, ASCII in ICU's order, and the bytes of other UTF-8 characters above all
// of ASCII in their own order (code point order), as before this table.
#include "backends/sqlite/text_collation.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "backends/sqlite/sqlite_error.hpp"
#include "backends/sqlite/statement.hpp"
#include "vamrules/error.hpp"

namespace vamrules::sqlite {
namespace {

// ASCII from lowest to highest as PostgreSQL 15 with ICU sorts every printable character (and
// every pair and triple of them) under COLLATE "tsql" (und-u-ks-level2), lower case beside upper:
//   SELECT string_agg(c, '' ORDER BY c COLLATE tsql, c COLLATE "C")
//   FROM (SELECT chr(i) AS c FROM generate_series(32, 126) AS i) AS s;
// ICU puts the blank controls (tab, line feed, vertical tab, form feed, return) before the blank.
// It ignores the other control characters; here they sort first, in code order, so that texts
// which differ stay unequal.
constexpr std::string_view kBlankControls = "\t\n\v\f\r";
constexpr std::string_view kPrintableOrder =
    " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr std::array<unsigned char, 256> makeWeights() {
    std::array<unsigned char, 256> weights{};
    unsigned char next = 0;
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        const bool printable = byte >= 0x20 && byte < 0x7F;
        if (!printable && kBlankControls.find(static_cast<char>(byte)) == std::string_view::npos) weights[byte] = next++;
    }
    for (const char c : kBlankControls) weights[static_cast<unsigned char>(c)] = next++;
    for (const char c : kPrintableOrder) weights[static_cast<unsigned char>(c)] = next++;
    for (unsigned char c = 'a'; c <= 'z'; ++c) weights[c] = weights[c - 'a' + 'A'];
    for (unsigned byte = 0x80; byte < 0x100; ++byte) weights[byte] = static_cast<unsigned char>(byte);
    return weights;
}

constexpr std::array<unsigned char, 256> kWeights = makeWeights();
static_assert(kWeights['0'] < kWeights['9'] && kWeights[':'] < kWeights['0'] && kWeights['9'] < kWeights['A']);
static_assert(kWeights['_'] < kWeights['A'] && kWeights['a'] == kWeights['A'] && kWeights['z'] < 0x80);

// The order of the text indexes of files this program writes, kept as the file's user_version.
// 0: the order before it was kept (punctuation and digits by their code).
constexpr int kTextOrder = 1;

int userVersion(sqlite3* db) {
    Statement version(db, "PRAGMA user_version");
    return version.step() ? std::stoi(version.text(0)) : 0;
}

}  // namespace

int compareText(void*, int leftLength, const void* left, int rightLength, const void* right) {
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    while (leftLength > 0 && a[leftLength - 1] == ' ') --leftLength;
    while (rightLength > 0 && b[rightLength - 1] == ' ') --rightLength;
    const int common = std::min(leftLength, rightLength);
    for (int i = 0; i < common; ++i) {
        if (const int difference = kWeights[a[i]] - kWeights[b[i]]) return difference;
    }
    return leftLength - rightLength;
}

void rebuildTextIndexes(sqlite3* db) { execSql(db, "REINDEX tsql"); }

void rebuildTextIndexesIfOlder(sqlite3* db) {
    const char* file = sqlite3_db_filename(db, "main");
    if (!file || !*file || userVersion(db) >= kTextOrder) return;  // in memory, or in this order
    try {
        execSql(db, "BEGIN IMMEDIATE");
        try {
            if (userVersion(db) < kTextOrder) {  // another connection may have done it meanwhile
                rebuildTextIndexes(db);
                execSql(db, ("PRAGMA user_version = " + std::to_string(kTextOrder)).c_str());
            }
            execSql(db, "COMMIT");
        } catch (const Error&) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (const Error& e) {  // a file that cannot be written, or is held by another writer too long
        throw Error(e.number(),
                    "The text indexes of '" + std::string(file) +
                        "', written by an earlier release, must be rebuilt before it is read, and that failed: " +
                        e.description(),
                    e.source());
    }
}

}  // namespace vamrules::sqlite
