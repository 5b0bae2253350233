// The texts sent to SQL Server: statements exactly as written, one per statement of the script,
// and the ODBC call escape for procedures, whose names are checked before they enter it.
#include <gtest/gtest.h>

#include "backends/odbc/sqlserver_text.hpp"
#include "sqlite/engine_test.hpp"

namespace vamrules::testing {
namespace {

TEST(SqlServerText, StatementsGoThroughAsWritten) {
    using Texts = std::vector<std::string>;
    EXPECT_EQ(odbc::sqlServerStatements("SELECT TOP 1 [Goods_No] FROM dbo.Goods WITH (NOLOCK) SELECT ISNULL(Name, '') + 'x' FROM Goods"),
              (Texts{"SELECT TOP 1 [Goods_No] FROM dbo.Goods WITH (NOLOCK)", "SELECT ISNULL(Name, '') + 'x' FROM Goods"}));
    EXPECT_EQ(odbc::sqlServerStatements("IF EXISTS (SELECT 1 FROM Goods) SELECT 1 ELSE SELECT 2;\np_DropTable '##Z1'"),
              (Texts{"IF EXISTS (SELECT 1 FROM Goods) SELECT 1 ELSE SELECT 2", "p_DropTable '##Z1'"}));
    EXPECT_EQ(errorOf([] { odbc::sqlServerStatements("SELECT 1 FROM"); }).number(), errc::kSyntax);
}

TEST(SqlServerText, CallsUseTheOdbcEscapeWithOneMarkerPerParameter) {
    EXPECT_EQ(odbc::sqlServerCallText("p_GetSizes", 0), "{call p_GetSizes}");
    EXPECT_EQ(odbc::sqlServerCallText("dbo.p_Post", 2), "{call p_Post(?, ?)}");
    EXPECT_EQ(odbc::sqlServerCallText("[dbo].[p_Post]", 1), "{call p_Post(?)}");
    for (const std::string bad : {"p; DROP TABLE Goods", "p x", "'p'", "p--", "#p", "sales.p", "p}", ""}) {
        EXPECT_EQ(errorOf([&] { odbc::sqlServerCallText(bad, 1); }).number(), errc::kInvalidArgument) << bad;
    }
}

}  // namespace
}  // namespace vamrules::testing
