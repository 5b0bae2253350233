// Splitting the reference database's scripts into batches at GO lines.
#include "refdb/script_batches.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vamrules::refdb {
namespace {

TEST(ScriptBatches, SplitAtGoLinesAndKeepTheFirstLine) {
    const std::string script =
        "-- header comment\n"
        "CREATE TABLE A (X INT)\n"
        "GO\n"
        "\n"
        "CREATE VIEW V AS SELECT X FROM A\n"
        "  go  \r\n"
        "-- only a comment here\n"
        "GO\n"
        "INSERT INTO A VALUES (1)\n"
        "INSERT INTO A VALUES (2) -- GOOD, not a separator\n";
    const auto batches = splitBatches(script);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].text, "-- header comment\nCREATE TABLE A (X INT)\n");
    EXPECT_EQ(batches[0].firstLine, 1);
    EXPECT_EQ(batches[1].text, "\nCREATE VIEW V AS SELECT X FROM A\n");
    EXPECT_EQ(batches[1].firstLine, 4);
    EXPECT_EQ(batches[2].text, "INSERT INTO A VALUES (1)\nINSERT INTO A VALUES (2) -- GOOD, not a separator\n");
    EXPECT_EQ(batches[2].firstLine, 9);
}

TEST(ScriptBatches, EmptyScriptHasNoBatch) {
    EXPECT_TRUE(splitBatches("").empty());
    EXPECT_TRUE(splitBatches("GO\n\nGO\n").empty());
}

}  // namespace
}  // namespace vamrules::refdb
