/*
 * Runs one short pass through an EngineFixture: creates a table, inserts two rows from one text of
 * two statements, reads them back with NUMERIC(9,2) shown to two places, then expects one recorded
 * procedure call.
 */
#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace vamrules::tsql::testing {

TEST(Smoke, CreateInsertSelectDropAndCall) {
    EngineFixture e;
    e.run("CREATE TABLE Goods (Goods_No VARCHAR(15) NOT NULL PRIMARY KEY, Qty NUMERIC(9,2), Name VARCHAR(20))");
    e.run("INSERT INTO Goods (Goods_No, Qty, Name) VALUES ('A1', 1.5, 'x')\nINSERT Goods VALUES ('B2', 2, NULL)");
    EXPECT_EQ(e.rows("SELECT Goods_No, Qty FROM Goods WITH (NOLOCK) ORDER BY Goods_No"),
              (Rows{{"A1", "1.50"}, {"B2", "2.00"}}));
    e.run("p_DropTable 'Goods'");
    ASSERT_EQ(e.calls().size(), 1u);
}

}  // namespace vamrules::tsql::testing
