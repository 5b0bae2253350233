// The size-slot placeholders of the reference database's scripts, expanded for a given size count.
#include "refdb/size_placeholders.hpp"

#include <gtest/gtest.h>

#include "vamrules/error.hpp"

namespace vamrules::refdb {
namespace {

struct Expansion {
    const char* script;
    int sizeCount;
    const char* expected;
};

TEST(SizePlaceholders, ExpandForTheSizeCount) {
    const Expansion cases[] = {
        {"CREATE TABLE T (Id INT, {SIZE_COLUMNS INT NULL})", 3, "CREATE TABLE T (Id INT, S1 INT NULL, S2 INT NULL, S3 INT NULL)"},
        {"{SIZE_COLUMNS VARCHAR(10) NULL}", 1, "S1 VARCHAR(10) NULL"},
        {"INSERT INTO T (Id, {SIZE_LIST})", 2, "INSERT INTO T (Id, S1, S2)"},
        {"VALUES (1, {SIZE_VALUES 10, 20, 30})", 2, "VALUES (1, 10, 20)"},       // cut after n
        {"VALUES (1, {SIZE_VALUES 10})", 3, "VALUES (1, 10, NULL, NULL)"},      // padded with NULL
        {"VALUES ({SIZE_VALUES 'a,b', NULL, '3'})", 3, "VALUES ('a,b', NULL, '3')"},  // commas inside quotes
        {"SUM({SIZE_SUM})", 3, "SUM(ISNULL(S1,0)+ISNULL(S2,0)+ISNULL(S3,0))"},
        {"'{SIZE_COUNT}'", 40, "'40'"},
        {"CREATE VIEW V AS\n{FOR_EACH_SIZE UNION ALL}\nSELECT 'S{N}' AS F, S{N} FROM T\n{END_FOR_EACH_SIZE}\nGO", 2,
         "CREATE VIEW V AS\nSELECT 'S1' AS F, S1 FROM T\nUNION ALL\nSELECT 'S2' AS F, S2 FROM T\nGO"},
        {"SELECT '{fn now}', '{', 'a}' FROM T", 3, "SELECT '{fn now}', '{', 'a}' FROM T"},  // not placeholders
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expandSizePlaceholders(c.script, c.sizeCount), c.expected) << c.script;
    }
}

TEST(SizePlaceholders, MalformedPlaceholdersAreErrors) {
    for (const char* script : {"{SIZE_LIST", "{SIZE_ROWS}", "{SIZE_COLUMNS}", "SELECT {N}",
                               "{FOR_EACH_SIZE UNION ALL} SELECT S{N} FROM T"}) {
        EXPECT_THROW(expandSizePlaceholders(script, 3), Error) << script;
    }
}

}  // namespace
}  // namespace vamrules::refdb
