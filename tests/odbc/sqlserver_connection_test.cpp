// The SQL Server connection's ODBC work, run over psqlODBC with statements both servers read
// alike: result fields described from the driver's metadata, procedure calls with bound input
// and output parameters, host transactions through autocommit and SQLEndTran, the query time-out.
#include <gtest/gtest.h>

#include "backends/odbc/sqlserver_connection.hpp"
#include "odbc/odbc_test_server.hpp"
#include "sqlite/engine_test.hpp"

namespace vamrules::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class SqlServerPath : public OdbcTest {
protected:
    void SetUp() override {
        OdbcTest::SetUp();
        // A skip or FAIL inside OdbcTest::SetUp returns only from that function, so this check
        // stops the fixture from going on to the database work.
        if (IsSkipped() || HasFatalFailure()) return;
        // The table is made through libpq because float8 and timestamp are PostgreSQL column
        // types.
        setUpWith(
            "CREATE TABLE odbc_goods (goods_no varchar(20) PRIMARY KEY, kind char(3), price numeric(9,2), qty int, "
            "small smallint, weight float8, made timestamp);"
            "INSERT INTO odbc_goods VALUES ('G1', 'AB', 12.50, 7, 2, 0.25, '2024-03-01 08:30:00')");
        db = unchanged();
    }
    void TearDown() override {
        // db stays null when SetUp returned early, so it is closed only when it was opened.
        if (db) db->close();
    }

    std::shared_ptr<odbc::SqlServerConnection> db;
};

TEST_F(SqlServerPath, FieldsAreDescribedFromTheDriversMetadata) {
    Recordset goods = db->openRecordset("SELECT goods_no, kind, price, qty, small, weight, made, qty + 1 AS next FROM odbc_goods",
                                        CursorType::Static, LockType::ReadOnly);
    struct Expected {
        DataType type;
        int definedSize;
        int precision;
        int scale;
        std::string table;
    };
    // The types map as follows: varchar(20) is VarChar of size 20, char(3) is Char of 3,
    // numeric(9,2) is Numeric of size 19 with precision 9 and scale 2, and int is Integer of 4;
    // the computed qty + 1 is an Integer with no base table.
    const std::vector<Expected> expected = {
        {DataType::VarChar, 20, 0, 0, "odbc_goods"}, {DataType::Char, 3, 0, 0, "odbc_goods"},
        {DataType::Numeric, 19, 9, 2, "odbc_goods"}, {DataType::Integer, 4, 0, 0, "odbc_goods"},
        {DataType::SmallInt, 2, 0, 0, "odbc_goods"}, {DataType::Double, 8, 0, 0, "odbc_goods"},
        {DataType::DBTimeStamp, 16, 0, 0, "odbc_goods"}, {DataType::Integer, 4, 0, 0, ""},
    };
    ASSERT_EQ(goods.fieldCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const FieldDefinition& field = goods.field(i).definition();
        SCOPED_TRACE(field.name);
        EXPECT_EQ(field.type, expected[i].type);
        EXPECT_EQ(field.definedSize, expected[i].definedSize);
        EXPECT_EQ(field.precision, expected[i].precision);
        EXPECT_EQ(field.scale, expected[i].scale);
        EXPECT_EQ(field.baseTable, expected[i].table);
    }
    // char(3) keeps its padding ("AB "), the numeric keeps its scale ("12.50"), and qty + 1 is 8.
    EXPECT_EQ(rowsOf(goods), (Rows{{"G1", "AB ", "12.50", "7", "2", "0.25", "2024-03-01 08:30:00", "8"}}));
}

TEST_F(SqlServerPath, ProcedureOutputsAreCopiedBackIntoTheParameters) {
    setUpWith("CREATE FUNCTION odbc_total(a int, b numeric(9,2), OUT total numeric(9,2), OUT label varchar(10)) "
              "AS $$ SELECT a * b, 'n=' || a $$ LANGUAGE sql");
    Parameters parameters;
    parameters["a"] = std::int32_t{3};
    parameters["b"] = *Decimal::parse("1.25");
    db->callProcedure("odbc_total", parameters);
    // total and label were not set before the call, so the call adds the output parameters; 3 ×
    // 1.25 gives 3.75.
    EXPECT_EQ(parameters.find("total")->toDecimal(), *Decimal::parse("3.75"));  // in the scale the driver declares
    EXPECT_EQ(parameters.find("label")->toText(), "n=3");

    // A name that carries more SQL is refused as an invalid argument, and the count of 1 shows
    // that the DROP never ran.
    const Error refused = errorOf([&] { db->callProcedure("odbc_total; DROP TABLE odbc_goods", parameters); });
    EXPECT_EQ(refused.number(), errc::kInvalidArgument);
    EXPECT_EQ(queryRows(*db, "SELECT count(*) AS n FROM odbc_goods"), (Rows{{"1"}}));
}

TEST_F(SqlServerPath, HostTransactionsCommitOrRollBackAndRefuseMisuse) {
    auto other = unchanged();
    // A second begin on an open transaction is refused, and the rollback leaves the count at 1 by
    // undoing T1.
    db->beginTransaction();
    EXPECT_EQ(errorOf([&] { db->beginTransaction(); }).number(), errc::kInvalidArgument);
    db->execute("INSERT INTO odbc_goods (goods_no) VALUES ('T1')");
    db->rollbackTransaction();
    EXPECT_EQ(queryRows(*db, "SELECT count(*) AS n FROM odbc_goods"), (Rows{{"1"}}));

    db->beginTransaction();
    db->execute("INSERT INTO odbc_goods (goods_no) VALUES ('T2')");
    // A second connection sees the T2 row only after the commit, so the count goes from 1 to 2.
    EXPECT_EQ(queryRows(*other, "SELECT count(*) AS n FROM odbc_goods"), (Rows{{"1"}}));
    db->commitTransaction();
    EXPECT_EQ(queryRows(*other, "SELECT count(*) AS n FROM odbc_goods"), (Rows{{"2"}}));

    // Commit and rollback with no open transaction are both refused.
    EXPECT_EQ(errorOf([&] { db->commitTransaction(); }).number(), errc::kInvalidArgument);
    EXPECT_EQ(errorOf([&] { db->rollbackTransaction(); }).number(), errc::kInvalidArgument);
}

TEST_F(SqlServerPath, AStatementPastTheCommandTimeOutFailsAndTheConnectionGoesOn) {
    EXPECT_EQ(db->commandTimeout(), 30);
    // With a time-out of 1 second, pg_sleep(5) must end in an error, and the next query shows that
    // the connection still works.
    db->setCommandTimeout(1);
    errorOf([&] { db->execute("SELECT pg_sleep(5) AS slept"); });
    EXPECT_EQ(queryRows(*db, "SELECT goods_no FROM odbc_goods"), (Rows{{"G1"}}));
    EXPECT_EQ(errorOf([&] { db->setCommandTimeout(-1); }).number(), errc::kInvalidArgument);
}

TEST_F(SqlServerPath, ClosingTwiceIsHarmlessAndAClosedConnectionRefusesWork) {
    // The second close does nothing; TearDown then closes a third time, and execute on the closed
    // connection fails with kClosed.
    db->close();
    db->close();
    EXPECT_FALSE(db->isOpen());
    EXPECT_EQ(errorOf([&] { db->execute("SELECT 1 AS n"); }).number(), errc::kClosed);
}

}  // namespace
}  // namespace vamrules::testing
