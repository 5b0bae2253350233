// Size-column lists and sums for a given slot count (no database), and the size-column test.
#include <gtest/gtest.h>

#include "frame/size_columns.hpp"

namespace vamrules::frame {
namespace {

struct ListCase {
    bool useSum;
    std::int16_t factor;
    bool nullAsZero;
    bool withAlias;
    const char* expected;
};

TEST(SizeColumnList, FormsUsedAcrossTheSystem) {
    const ListCase cases[] = {
        {false, 1, false, false, ",S1,S2,S3"},
        {false, 1, false, true, ",S1 AS S1,S2 AS S2,S3 AS S3"},
        {false, 1, true, true, ",ISNULL(S1,0) AS S1,ISNULL(S2,0) AS S2,ISNULL(S3,0) AS S3"},
        {false, -1, true, true, ",-1*ISNULL(S1,0) AS S1,-1*ISNULL(S2,0) AS S2,-1*ISNULL(S3,0) AS S3"},
        {true, 1, true, true, ",SUM(ISNULL(S1,0)) AS S1,SUM(ISNULL(S2,0)) AS S2,SUM(ISNULL(S3,0)) AS S3"},
        {true, -1, true, true, ",SUM(-1*ISNULL(S1,0)) AS S1,SUM(-1*ISNULL(S2,0)) AS S2,SUM(-1*ISNULL(S3,0)) AS S3"},
        {true, 1, false, true, ",SUM(S1) AS S1,SUM(S2) AS S2,SUM(S3) AS S3"},
        {true, -1, false, true, ",SUM(-1*S1) AS S1,SUM(-1*S2) AS S2,SUM(-1*S3) AS S3"},
    };
    for (const ListCase& c : cases) {
        EXPECT_EQ(SizeColumnList({.count = 3, .useSum = c.useSum, .factor = c.factor, .nullAsZero = c.nullAsZero,
                                  .withAlias = c.withAlias}),
                  c.expected);
    }
}

TEST(SizeColumnList, TableAliasColumnPrefixAndNullColumnsTakeTheirPlaces) {
    EXPECT_EQ(SizeColumnList({.count = 2, .useSum = true, .factor = 2, .tableName = "A", .aliasPrefix = "Old",
                              .nullAsZero = true, .withAlias = true, .columnPrefix = "x"}),
              ",SUM(2*ISNULL(A.xS1,0)) AS OldS1,SUM(2*ISNULL(A.xS2,0)) AS OldS2");
    EXPECT_EQ(SizeColumnList({.count = 2, .withAlias = true, .nullColumns = true}), ",NULL AS S1,NULL AS S2");
}

TEST(SizeColumnSum, JoinsTheTermsWithPlusInsideOneParenthesis) {
    EXPECT_EQ(SizeColumnSum(3, true), "SUM(ISNULL(S1,0)+ISNULL(S2,0)+ISNULL(S3,0))");
    EXPECT_EQ(SizeColumnSum(3, false), "(ISNULL(S1,0)+ISNULL(S2,0)+ISNULL(S3,0))");
    EXPECT_EQ(SizeColumnSum(2, false, "B", "p"), "(ISNULL(B.pS1,0)+ISNULL(B.pS2,0))");
}

TEST(IsSizeColumn, AnSFollowedByANumber) {
    for (const char* name : {"S1", "s3", "S12"}) EXPECT_TRUE(IsSizeColumn(name)) << name;
    for (const char* name : {"S", "Sx", "Size", "Sum", "", "X1", "S1a"}) EXPECT_FALSE(IsSizeColumn(name)) << name;
}

}  // namespace
}  // namespace vamrules::frame
