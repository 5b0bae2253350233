// Procedures added to a connection's registry: a routine that runs T-SQL through the adapter,
// reached by Command and by a text call (the runner calling back into itself).
#include <gtest/gtest.h>

#include "backends/sqlite/procedures.hpp"
#include "backends/sqlite/sqlite_connection.hpp"
#include "engine_test.hpp"

namespace vamrules::testing {
namespace {

TEST(ProcedureRegistry, AddedProceduresRunTsqlAndReturnTheirRows) {
    sqlite::ProcedureRegistry registry = sqlite::referenceProcedures();
    registry.add("p_GoodsAbove", {{"@MinPrice"}, [](const sqlite::ProcedureContext& context, Parameters& parameters) {
                     return context.runner.run("SELECT Goods_No FROM Goods WHERE Price > " +
                                               parameters.find("@MinPrice")->toDecimal().toString() + " ORDER BY Goods_No");
                 }});
    const auto db = sqlite::SqliteConnection::open(":memory:", {}, &registry);
    db->execute(
        "CREATE TABLE Goods (Goods_No VARCHAR(20) NOT NULL PRIMARY KEY, Price NUMERIC(9,2) NULL)\n"
        "INSERT INTO Goods VALUES ('G1', 5)\nINSERT INTO Goods VALUES ('G2', 50)\nINSERT INTO Goods VALUES ('G3', 500)");

    Command command(db, "P_GOODSABOVE");  // names without regard to case
    command.parameter("@MinPrice") = 10;
    std::vector<Recordset> byCommand = command.execute();
    ASSERT_EQ(byCommand.size(), 1u);
    EXPECT_EQ(rowsOf(byCommand[0]), (std::vector<std::vector<std::string>>{{"G2"}, {"G3"}}));

    std::vector<Recordset> byText = db->execute("SELECT 1 AS One\nEXEC p_GoodsAbove 100");
    ASSERT_EQ(byText.size(), 2u);
    EXPECT_EQ(rowsOf(byText[1]), (std::vector<std::vector<std::string>>{{"G3"}}));
}

}  // namespace
}  // namespace vamrules::testing
