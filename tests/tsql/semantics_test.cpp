// What the server means by a statement, kept on every engine: exact NUMERIC arithmetic, checks on
// values stored into columns, the types SELECT ... INTO gives, text compared without case and
// trailing blanks, NULL in aggregates and concatenation, dates, TOP, and the description of result
// fields. Each test runs on a fresh database of each engine (SQLite in memory, a schema of the
// PostgreSQL test server); looks at how an engine stores things are SQLite's own.
#include <gtest/gtest.h>

#include <regex>

#include "engine_fixture.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql::testing {

namespace {

// Each empty class only gives a suite its own name; the suites at the end of the file run every
// TEST_P of that name once per engine from allEngines().
class ExactNumerics : public OnEngines {};
class Assignment : public OnEngines {};
class Identity : public OnEngines {};
class SelectInto : public OnEngines {};
class Views : public OnEngines {};
class TextSemantics : public OnEngines {};
class Dates : public OnEngines {};
class Top : public OnEngines {};
class Identifiers : public OnEngines {};
class ResultFields : public OnEngines {};
class Errors : public OnEngines {};
class Conditions : public OnEngines {};

// Runs the text and expects the server's error number; returns its description.
std::string failure(EngineFixture& e, const std::string& tsql, long number) {
    try {
        e.run(tsql);
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), number) << error.description();
        return error.description();
    }
    ADD_FAILURE() << "no error from: " << tsql;
    return {};
}

// Each case selects one expression from the single row of T, so Qty is 7, Price is 11.00 and Rate
// is 0.125.
TEST_P(ExactNumerics, ArithmeticFollowsServerTypes) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (Qty INT, Price NUMERIC(11,2), Rate NUMERIC(5,3))\nINSERT INTO T VALUES (7, 11, 0.125)");
    struct Case {
        const char* expression;
        const char* value;
    } cases[] = {
        {"CAST(11 AS NUMERIC(11,2))/CAST(110 AS NUMERIC(11,2))", "0.10000000000000"},  // NUMERIC(25,14), never 0
        {"CAST(CAST(11 AS NUMERIC(11,2))/CAST(110 AS NUMERIC(11,2)) AS NUMERIC(5,2))", "0.10"},
        {"Qty * (1 + 0.1)", "7.7"},          // INT * NUMERIC(12,1) is NUMERIC(23,1): no float noise
        {"Qty / 2", "3"},                    // INT / INT is integer division
        {"-7 / 2", "-3"},                    // cut toward zero
        {"Qty / 2.0", "3.500000"},           // INT / NUMERIC(2,1) has scale 6
        {"Price * Rate", "1.37500"},         // scales add up: 2 + 3
        {"Price + Rate", "11.125"},
        {"0.1 + 0.2", "0.3"},
        {"Price - 0.005", "10.995"},
        {"7 % 3", "1"},
        {"Price % 4", "3.00"},
    };
    // The expression is appended to the failure message, so a failing case names itself.
    for (const Case& c : cases) {
        EXPECT_EQ(e.rows(std::string("SELECT ") + c.expression + " FROM T"), (Rows{{c.value}})) << c.expression;
    }
}

// Group a holds Qty 1, 2 and NULL, so SUM is 3, COUNT(Qty) skips the NULL for 2, COUNT(*) is 3,
// and AVG(Qty) is 3/2 cut to the INT 1. AVG(Price) is 1.00/3 shown with scale 6. Group b has only
// NULLs, so every aggregate but the counts is NULL.
TEST_P(ExactNumerics, AggregatesKeepScaleAndNull) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (G VARCHAR(5), Qty INT, Price NUMERIC(9,2))\n"
          "INSERT INTO T VALUES ('a', 1, 0.1), ('a', 2, 0.2), ('b', NULL, NULL), ('a', NULL, 0.7)");
    EXPECT_EQ(e.rows("SELECT G, SUM(Qty), SUM(Price), COUNT(Qty), COUNT(*), AVG(Qty), AVG(Price), MAX(Price) "
                     "FROM T GROUP BY G ORDER BY G"),
              (Rows{{"a", "3", "1.00", "2", "3", "1", "0.333333", "0.70"},
                    {"b", "NULL", "NULL", "0", "1", "NULL", "NULL", "NULL"}}));
    // SUM of NUMERIC(9,2) is NUMERIC(38,2); SUM of INT is INT.
    auto sets = e.run("SELECT SUM(Price) AS P, SUM(Qty) AS Q FROM T");
    EXPECT_EQ(sets[0].fields[0].type, DataType::Numeric);
    EXPECT_EQ(sets[0].fields[0].precision, 38);
    EXPECT_EQ(sets[0].fields[0].scale, 2);
    EXPECT_EQ(sets[0].fields[1].type, DataType::Integer);
}

// The same number, 8134, is expected from both the INT and the NUMERIC divisor.
TEST_P(ExactNumerics, DivisionByZeroFailsAsOnTheServer) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (A INT, B NUMERIC(9,2))\nINSERT INTO T VALUES (0, 0)");
    failure(e, "SELECT 1 / A FROM T", 8134);
    failure(e, "SELECT 1.5 / B FROM T", 8134);
    // Guarded as the component writes it: no error.
    EXPECT_EQ(e.rows("SELECT CASE WHEN B = 0 THEN 0 ELSE 1 / B END FROM T"), (Rows{{"0.0000000000"}}));
}

// 2.345 rounds to 2.35 in NUMERIC(5,2), and 2.35 * 3 gives 7.05. The 0.1 quotient rounds to 0.10.
// The largest value that fits is 999.99, so 1000 and 7.05 + 999 both overflow.
TEST_P(Assignment, NumericColumnsRoundAndRefuseOverflow) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (Id INT, Amount NUMERIC(5,2))");
    e.run("INSERT INTO T VALUES (1, 2.345)\nINSERT INTO T SELECT 2, CAST(11 AS NUMERIC(11,2))/CAST(110 AS NUMERIC(11,2))");
    e.run("UPDATE T SET Amount = Amount * 3 WHERE Id = 1");
    EXPECT_EQ(e.rows("SELECT Id, Amount FROM T ORDER BY Id"), (Rows{{"1", "7.05"}, {"2", "0.10"}}));
    // The full text is compared, not just the number, so the message wording must match the
    // server's.
    std::string text = failure(e, "INSERT INTO T VALUES (3, 1000)", 8115);
    EXPECT_EQ(text, "Arithmetic overflow error converting numeric to data type numeric.");
    failure(e, "UPDATE T SET Amount = Amount + 999 WHERE Id = 1", 8115);
    // 3000000000 is larger than the INT maximum of 2147483647.
    failure(e, "INSERT INTO T (Id) VALUES (3000000000)", 8115);  // beyond INT
    EXPECT_EQ(e.rows("SELECT COUNT(*) FROM T"), (Rows{{"2"}}));  // nothing of the failed statements stays
}

// The second row sets only Id and Price, so Rate and Flag read back NULL. Blank text in the first
// row becomes 0 and BIT shows as False.
TEST_P(Assignment, BlankTextIsZeroForIntegersMoneyAndFloatsButNotForDecimals) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (Id INT, Price MONEY, Rate FLOAT, Flag BIT, Amount NUMERIC(9,2))");
    e.run("INSERT INTO T (Id, Price, Rate, Flag) VALUES ('', '', '  ', '')\nINSERT INTO T (Id, Price) VALUES (2, '59.4')");
    EXPECT_EQ(e.rows("SELECT Id, Price, Rate, Flag FROM T ORDER BY Id"),
              (Rows{{"0", "0", "0", "False"}, {"2", "59.4", "NULL", "NULL"}}));
    if (e.engine() == FixtureEngine::Postgres) failure(e, "INSERT INTO T (Amount) VALUES ('')", 8114);  // SQLite stores 0
}

// 'abcd' and 'ab  ' each fill VARCHAR(4) exactly, and the three characters fill NVARCHAR(3), so
// the first inserts all succeed.
TEST_P(Assignment, TextLongerThanTheColumnIsRefused) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (Code VARCHAR(4), Name NVARCHAR(3), Flag CHAR(3))");
    e.run("INSERT INTO T VALUES ('abcd', N'货品名', 'x')\nINSERT INTO T VALUES ('ab  ', '', NULL)");
    // Five characters into VARCHAR(4) are refused with the exact server text.
    std::string text = failure(e, "INSERT INTO T (Code) VALUES ('abcde')", 8152);
    EXPECT_EQ(text, "String or binary data would be truncated.");
    if (e.engine() == FixtureEngine::Sqlite) {  // PostgreSQL counts VARCHAR in characters, not code-page bytes
        failure(e, "INSERT INTO T (Code) VALUES ('货品名')", 8152);  // two bytes a character in VARCHAR
    }
    // The first row's Name already holds three characters, so adding 'x' makes four, which is one
    // too many for NVARCHAR(3).
    failure(e, "UPDATE T SET Name = Name + 'x'", 8152);
    // Trailing blanks beyond the length are dropped, CHAR is padded, CAST cuts without error.
    e.run("INSERT INTO T (Code) VALUES ('xy      ')");
    if (e.engine() == FixtureEngine::Sqlite) {  // how SQLite stores it
        EXPECT_EQ(e.native("SELECT Code, Flag FROM T ORDER BY rowid"),
                  (Rows{{"abcd", "x  "}, {"ab  ", "NULL"}, {"xy  ", "NULL"}}));
    }
    // An explicit CAST truncates 'abcdef' to 'abc', where an insert of the same text would fail.
    EXPECT_EQ(e.rows("SELECT CAST('abcdef' AS VARCHAR(3))"), (Rows{{"abc"}}));
}

TEST_P(Assignment, AlterColumnConvertsRowsOrFailsWhole) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE ##T (Goods_No VARCHAR(10), S1 NUMERIC(9,0), S2 NUMERIC(9,0))\n"
          "CREATE INDEX IX_T ON ##T (Goods_No)\n"
          "INSERT INTO ##T VALUES ('b', 5, 1), ('a', 999999, 2), ('c', NULL, 3)");
    // 999999 is the largest value NUMERIC(6,0) holds, so every row converts. S2 gains scale 2, so
    // 1 reads back as 1.00.
    e.run("ALTER TABLE ##T ALTER COLUMN S1 NUMERIC(6,0)\nALTER TABLE ##T ALTER COLUMN S2 NUMERIC(9,2) NULL");
    EXPECT_EQ(e.rows("SELECT Goods_No, S1, S2 FROM ##T"), (Rows{{"b", "5", "1.00"}, {"a", "999999", "2.00"}, {"c", "NULL", "3.00"}}));
    auto sets = e.run("SELECT TOP 0 S1 FROM ##T");
    EXPECT_EQ(sets[0].fields[0].precision, 6);
    if (e.engine() == FixtureEngine::Sqlite) {  // how SQLite stores it
        // The index is still there after the column change.
        EXPECT_EQ(e.native("SELECT name FROM sqlite_temp_master WHERE type = 'index'"), (Rows{{"IX_T"}}));
    }

    e.run("UPDATE ##T SET S2 = 1000000 WHERE Goods_No = 'a'");
    // 1000000 needs seven digits, so the conversion fails. The checks below show that the column
    // keeps NUMERIC(9,2) and all three rows stay.
    std::string text = failure(e, "ALTER TABLE ##T ALTER COLUMN S2 NUMERIC(6,0)", 8115);
    EXPECT_EQ(text, "Arithmetic overflow error converting numeric to data type numeric.");
    if (e.engine() == FixtureEngine::Sqlite) {  // how SQLite stores it
        EXPECT_EQ(e.native("SELECT type FROM pragma_table_info('##T', 'temp') WHERE name = 'S2'"), (Rows{{"NUMERIC(9,2)"}}));
    }
    EXPECT_EQ(e.rows("SELECT COUNT(*) FROM ##T"), (Rows{{"3"}}));

    // A view over the table reads the rebuilt table.
    e.run("CREATE TABLE Stock (Code VARCHAR(5) PRIMARY KEY, Qty INT)\nINSERT INTO Stock VALUES ('a', 7)\n"
          "CREATE VIEW vStock AS SELECT Code, Qty FROM Stock");
    // The view is not recreated; reading it after the change shows the new scale, 7.0.
    e.run("ALTER TABLE Stock ALTER COLUMN Qty NUMERIC(9,1) NOT NULL");
    EXPECT_EQ(e.rows("SELECT Code, Qty FROM vStock"), (Rows{{"a", "7.0"}}));
    // The key survives the change: SQLITE_CONSTRAINT_PRIMARYKEY, or the server's 2627.
    failure(e, "INSERT INTO Stock VALUES ('A', 1)", e.engine() == FixtureEngine::Sqlite ? 1555 : 2627);
}

// IDENTITY(seed, step): A counts 100, 101 and B counts 10, 15.
TEST_P(Identity, ColumnsAreNumberedFromTheirSeed) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE A (ID INT IDENTITY(100, 1) PRIMARY KEY, Name VARCHAR(5))\n"
          "CREATE TABLE B (Code VARCHAR(5) PRIMARY KEY, No INT IDENTITY(10, 5))\n"
          "INSERT INTO A (Name) VALUES ('x'), ('y')\nINSERT INTO B (Code) VALUES ('p'), ('q')");
    EXPECT_EQ(e.rows("SELECT ID, Name FROM A ORDER BY ID"), (Rows{{"100", "x"}, {"101", "y"}}));
    EXPECT_EQ(e.rows("SELECT Code, No FROM B ORDER BY No"), (Rows{{"p", "10"}, {"q", "15"}}));
}

TEST_P(SelectInto, CreatesColumnsWithSourceTypesAndSizes) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE PurchaseGoods (PurchaseGoodsID VARCHAR(13), Goods_No VARCHAR(15), Quantity INT, Price MONEY)\n"
          "INSERT INTO PurchaseGoods VALUES ('P000000000001', 'G1', 2, 9.5)");
    // The expressions exercise SELECT ... INTO typing: SUM of INT stays INT, SPACE(10) becomes
    // VARCHAR(10), MONEY * 2 stays MONEY, a literal 0 is INT, and 'ab' becomes VARCHAR(2) from its
    // length.
    e.run("SELECT PurchaseGoodsID, Goods_No, SUM(Quantity) AS Q, SPACE(10) AS Size, CAST(NULL AS Numeric(9,0)) AS Quantity, "
          "CAST('' AS VarChar(10)) AS Grade, Price * 2 AS Total, 0 AS Zero, 'ab' AS Text "
          "INTO ##Z1 FROM PurchaseGoods GROUP BY PurchaseGoodsID, Goods_No, Price");
    if (e.engine() == FixtureEngine::Sqlite) {  // how SQLite stores it
        EXPECT_EQ(e.native("SELECT name, type FROM pragma_table_info('##Z1', 'temp')"),
                  (Rows{{"PurchaseGoodsID", "VARCHAR(13)"}, {"Goods_No", "VARCHAR(15)"}, {"Q", "INT"}, {"Size", "VARCHAR(10)"},
                        {"Quantity", "NUMERIC(9,0)"}, {"Grade", "VARCHAR(10)"}, {"Total", "MONEY"}, {"Zero", "INT"},
                        {"Text", "VARCHAR(2)"}}));
    }
    // TOP 0 returns no rows but still describes the columns. definedSize 13 comes from the copied
    // VARCHAR(13), and NOLOCK is accepted as a table hint.
    auto sets = e.run("SELECT TOP 0 PurchaseGoodsID FROM ##Z1 WITH (NOLOCK)");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(sets[0].rows.empty());
    EXPECT_EQ(sets[0].fields[0].definedSize, 13);
    EXPECT_EQ(sets[0].fields[0].baseTable, "##Z1");
    // Rows of the scratch table are the source's.
    EXPECT_EQ(e.rows("SELECT Q, Size, Total FROM ##Z1"), (Rows{{"2", "          ", "19"}}));
}

TEST_P(SelectInto, ScratchTablesLiveInTheConnectionsTemporarySchema) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE Goods (Goods_No VARCHAR(15))\nINSERT INTO Goods VALUES ('G1')");
    // The three target names differ only in prefix: ## and # send the table to the temp schema,
    // and a plain name to the main one.
    e.run("SELECT * INTO ##Z4207 FROM Goods\nSELECT * INTO #Local FROM Goods\nSELECT * INTO Kept FROM Goods");
    if (e.engine() == FixtureEngine::Sqlite) {  // how SQLite stores it
        EXPECT_EQ(e.native("SELECT name FROM sqlite_temp_master WHERE type = 'table' ORDER BY name"), (Rows{{"##Z4207"}, {"#Local"}}));
    }
    if (e.engine() == FixtureEngine::Sqlite) {  // how SQLite stores it
        EXPECT_EQ(e.native("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"), (Rows{{"Goods"}, {"Kept"}}));
    }
    // A failing fill leaves no table behind.
    e.run("CREATE TABLE Nums (N VARCHAR(5))\nINSERT INTO Nums VALUES ('x')");
    // CAST('x' AS INT) fails while the table is being filled.
    failure(e, "SELECT CAST(N AS INT) AS N INTO ##Bad FROM Nums", 245);
    if (e.engine() == FixtureEngine::Sqlite) {  // how SQLite stores it
        EXPECT_EQ(e.native("SELECT COUNT(*) FROM sqlite_temp_master WHERE name = '##Bad'"), (Rows{{"0"}}));
    }
}

// 'S1' is both a literal column value and a column alias here; the field types come through the
// view's computed columns.
TEST_P(Views, ComputedColumnsKeepTheirTypes) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE D (Goods_No VARCHAR(15), S1 NUMERIC(9,2), Qty INT)\nINSERT INTO D VALUES ('G1', 1.5, 2), ('G1', 2, 3)\n"
          "CREATE VIEW vTotal AS SELECT Goods_No, 'S1' AS FieldName, SUM(S1) AS S1, SUM(Qty) / 2 AS Half FROM D GROUP BY Goods_No");
    auto sets = e.run("SELECT FieldName, S1, Half, S1 * 2 AS Twice FROM vTotal");
    const auto& f = sets[0].fields;
    EXPECT_EQ(f[0].type, DataType::VarChar);
    EXPECT_EQ(f[0].definedSize, 2);
    EXPECT_EQ(f[1].type, DataType::Numeric);
    EXPECT_EQ(f[1].scale, 2);
    EXPECT_EQ(f[2].type, DataType::Integer);
    // SUM(S1) is 1.5 + 2 = 3.50, SUM(Qty) / 2 is 5 / 2 = 2 by integer division, and S1 * 2 is
    // 7.00.
    EXPECT_EQ(textRows(sets[0]), (Rows{{"S1", "3.50", "2", "7.00"}}));
    // A SELECT ... INTO from the view declares the view's types.
    e.run("SELECT * INTO ##V FROM vTotal");
    if (e.engine() == FixtureEngine::Sqlite) {  // how SQLite stores it
        EXPECT_EQ(e.native("SELECT type FROM pragma_table_info('##V', 'temp')"),
                  (Rows{{"VARCHAR(15)"}, {"VARCHAR(2)"}, {"NUMERIC(38,2)"}, {"INT"}}));
    }
}

TEST_P(TextSemantics, ComparisonsIgnoreCaseAndTrailingBlanks) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (Code VARCHAR(10), Name VARCHAR(10))\n"
          "INSERT INTO T VALUES ('abc', 'x'), ('ABC  ', 'y'), ('abd', NULL)");
    // Only the row whose Name is NULL turns into '' under ISNULL.
    EXPECT_EQ(e.rows("SELECT COUNT(*) FROM T WHERE ISNULL(Name, '') = ''"), (Rows{{"1"}}));
    // LIKE ignores case, so 'abc', 'ABC  ' and 'abd' all match.
    EXPECT_EQ(e.rows("SELECT COUNT(*) FROM T WHERE Code LIKE 'AB%'"), (Rows{{"3"}}));
    // The third character must not be c in either case, so 'abc' and 'ABC  ' fail and only 'abd'
    // remains.
    EXPECT_EQ(e.rows("SELECT Code FROM T WHERE Code LIKE 'a[b-c][^c]%'"), (Rows{{"abd"}}));
    // NULL + '%' is NULL, so the NULL-Name row is neither LIKE nor NOT LIKE, leaving 2 rows.
    EXPECT_EQ(e.rows("SELECT COUNT(*) FROM T WHERE Code NOT LIKE Name + '%'"), (Rows{{"2"}}));
    // The row 'ABC  ' equals 'abc' only where trailing blanks are ignored: PostgreSQL's collation
    // ignores case, not trailing blanks.
    if (e.engine() == FixtureEngine::Sqlite) {
        // 'Abc ' equals both 'abc' and 'ABC  ' once case and trailing blanks are set aside.
        EXPECT_EQ(e.rows("SELECT COUNT(*) FROM T WHERE Code = 'Abc '"), (Rows{{"2"}}));
        EXPECT_EQ(e.rows("SELECT CASE WHEN 'abc' = 'ABC ' THEN 1 ELSE 0 END"), (Rows{{"1"}}));
        EXPECT_EQ(e.rows("SELECT COUNT(*) FROM T WHERE Code IN ('ABC', 'x')"), (Rows{{"2"}}));
        // 'abc' and 'ABC  ' count as one distinct value, and 'abd' is the other.
        EXPECT_EQ(e.rows("SELECT COUNT(DISTINCT Code) FROM T"), (Rows{{"2"}}));
        EXPECT_EQ(e.rows("SELECT COUNT(*) FROM (SELECT Code FROM T GROUP BY Code) A"), (Rows{{"2"}}));
        // 'ABC  ' equals 'ABC', so it is not greater; only 'abd' is.
        EXPECT_EQ(e.rows("SELECT Code FROM T WHERE Code > 'ABC' ORDER BY Code"), (Rows{{"abd"}}));
    }
}

// T has one row, where A is 'ab' and B is NULL.
TEST_P(TextSemantics, StringFunctionsAndConcatenation) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (A VARCHAR(10), B VARCHAR(10))\nINSERT INTO T VALUES ('ab', NULL)");
    struct Case {
        const char* expression;
        const char* value;
    } cases[] = {
        {"A + B", "NULL"},                      // NULL + text is NULL
        {"A + ISNULL(B, '-')", "ab-"},
        {"'[' + SPACE(3) + ']'", "[   ]"},
        {"STR(3.14159, 7, 2)", "   3.14"},
        {"STR(42)", "        42"},
        {"STR(123456, 3)", "***"},
        {"LEFT('A01X00000000041', 4) + REPLACE(STR(CAST(RIGHT('A01X00000000041', 11) AS INT) + 1, 11), ' ', '0')",
         "A01X00000000042"},
        {"RIGHT('abc', 0)", ""},
        {"RIGHT('货品名称', 2)", "名称"},
        {"LEFT('货品名称', 1)", "货"},
        {"LEN('货品  ')", "2"},
        {"SUBSTRING('abcdef', 0, 3)", "ab"},
        {"REPLACE('aXbxc', 'x', '-')", "a-b-c"},
        {"CHARINDEX('C', 'abcabc', 4)", "6"},
        {"UPPER(A) + LTRIM('  z')", "ABz"},
        {"1 + '2'", "3"},
        {"CONVERT(VARCHAR(10), CAST(2.5 AS NUMERIC(9,3)))", "2.500"},
        {"CAST(123456789012345 AS VARCHAR) + CONVERT(CHAR, 'x')", "123456789012345x                             "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e.rows(std::string("SELECT ") + c.expression + " FROM T"), (Rows{{c.value}})) << c.expression;
    }
    // Text that is not a number fails the implicit conversion that made 1 + '2' work.
    failure(e, "SELECT 1 + 'x'", 245);
}

TEST_P(Dates, StoredAsTextAndComparedAsDates) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE Bill (ID INT, BillDate DATETIME, Shown SMALLDATETIME)");
    e.run("INSERT INTO Bill VALUES (1, '2024-01-31', '2024-01-31 10:00:40'), (2, '2024-01-31 08:30:00', NULL), "
          "(3, '2024/2/1', NULL)");
    // SMALLDATETIME rounds to the minute, so 10:00:40 is stored as 10:01. Every value is stored in
    // a single fixed text form, whatever form it was given in.
    if (e.engine() == FixtureEngine::Sqlite) {  // how SQLite stores it
        EXPECT_EQ(e.native("SELECT BillDate, Shown FROM Bill ORDER BY ID"),
                  (Rows{{"2024-01-31 00:00:00.000", "2024-01-31 10:01:00.000"}, {"2024-01-31 08:30:00.000", "NULL"},
                        {"2024-02-01 00:00:00.000", "NULL"}}));
    }
    // Row 2 is later than midnight of the same day, so only row 1 is at or before the bare date.
    EXPECT_EQ(e.rows("SELECT ID FROM Bill WHERE BillDate <= '2024-01-31' ORDER BY ID"), (Rows{{"1"}}));
    // The unseparated eight-digit form is read as a date too, and it covers row 3's slash form.
    EXPECT_EQ(e.rows("SELECT ID FROM Bill WHERE BillDate BETWEEN '2024-01-31' AND '20240201' ORDER BY ID"),
              (Rows{{"1"}, {"2"}, {"3"}}));
    EXPECT_EQ(e.rows("SELECT MAX(BillDate) FROM Bill"), (Rows{{"2024-02-01"}}));
    failure(e, "INSERT INTO Bill (ID, BillDate) VALUES (4, 'not a date')", 241);
    // GetDate() gives the local time as the server's text form.
    auto now = e.rows("SELECT CONVERT(VARCHAR(23), GetDate())");
    // Only the shape of the text is checked, since the value depends on the clock.
    EXPECT_TRUE(std::regex_match(now[0][0], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})"))) << now[0][0];
}

TEST_P(Top, LimitsRowsAndTopZeroKeepsColumns) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (A INT, B VARCHAR(7))\nINSERT INTO T VALUES (3, 'c'), (1, 'a'), (2, 'b')");
    EXPECT_EQ(e.rows("SELECT TOP 2 A FROM T ORDER BY A DESC"), (Rows{{"3"}, {"2"}}));
    // TOP also accepts its count in parentheses.
    EXPECT_EQ(e.rows("SELECT TOP (1) A FROM T WHERE A > 1 ORDER BY A"), (Rows{{"2"}}));
    auto sets = e.run("SELECT TOP 0 * FROM T");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(sets[0].rows.empty());
    ASSERT_EQ(sets[0].fields.size(), 2u);
    EXPECT_EQ(sets[0].fields[1].name, "B");
    EXPECT_EQ(sets[0].fields[1].definedSize, 7);
    // TOP in one part of a UNION limits that part only.
    EXPECT_EQ(e.rows("SELECT TOP 1 A FROM T UNION ALL SELECT A FROM T WHERE A = 2"), (Rows{{"3"}, {"2"}}));
}

TEST_P(Identifiers, ReservedWordsChineseAndOwnersAreNames) {
    EngineFixture e(GetParam());
    // Brackets allow reserved words and non-ASCII names, and the dbo owner prefix names the same
    // table.
    e.run("CREATE TABLE [Order] ([Key] INT, [Size] VARCHAR(5), 数量 INT)\nINSERT INTO dbo.[Order] VALUES (1, 'M', 5)");
    EXPECT_EQ(e.rows("SELECT O.[Key], [Size] AS 尺码, 数量 AS [Select] FROM [dbo].[Order] O WHERE 数量 = 5"),
              (Rows{{"1", "M", "5"}}));
    // [order] in lower case still finds the table, and the alias comes back unchanged as the field
    // name.
    auto sets = e.run("SELECT [Size] AS 尺码 FROM [order]");
    EXPECT_EQ(sets[0].fields[0].name, "尺码");
}

TEST_P(Identifiers, QuotesInNamesAreDoubledWhereverTheNameIsPrinted) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE [Say\"Hi] ([A\"B] INT, [\"C\"] VARCHAR(5))\nINSERT INTO [Say\"Hi] VALUES (1, 'x')");
    // [\"C\"] = 'X' matches the stored 'x' without case, and quoted names are accepted in the
    // select list, WHERE and GROUP BY alike.
    EXPECT_EQ(e.rows("SELECT T.[A\"B], [\"C\"] AS [X\"Y] FROM [Say\"Hi] T WHERE [\"C\"] = 'X' GROUP BY T.[A\"B], [\"C\"]"),
              (Rows{{"1", "x"}}));
    auto sets = e.run("SELECT [\"C\"] AS [X\"Y], * FROM [Say\"Hi]");
    // Field names are reported with the plain quote character, not doubled.
    EXPECT_EQ(sets[0].fields[0].name, "X\"Y");
    EXPECT_EQ(sets[0].fields[1].name, "A\"B");
}

TEST_P(ResultFields, DescribedWithTheDataLayersTypes) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (V VARCHAR(20), C CHAR(3), NV NVARCHAR(8), I INT, SI SMALLINT, BI BIGINT, N NUMERIC(9,2), "
          "M MONEY, R REAL, F FLOAT, B BIT, D DATETIME, G UNIQUEIDENTIFIER)\n"
          "INSERT INTO T VALUES ('v', 'c', N'n', 1, 2, 3, 4.5, 6.25, 0.5, 0.25, 1, '2024-05-06 07:08:09', "
          "'{6F9619FF-8B86-D011-B42D-00C04FC964FF}')");
    // SELECT * expands in table order, so the thirteen columns come first and Computed last, for
    // fourteen fields.
    auto sets = e.run("SELECT *, I + 1 AS Computed FROM T");
    ASSERT_EQ(sets.size(), 1u);
    const auto& fields = sets[0].fields;
    const DataType expected[] = {DataType::VarChar, DataType::Char,   DataType::VarWChar, DataType::Integer,
                                 DataType::SmallInt, DataType::BigInt, DataType::Numeric,  DataType::Currency,
                                 DataType::Single,   DataType::Double, DataType::Boolean,  DataType::DBTimeStamp,
                                 DataType::Guid,     DataType::Integer};
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].type, expected[i]) << fields[i].name;
    EXPECT_EQ(fields[0].definedSize, 20);
    EXPECT_EQ(fields[0].baseTable, "T");
    // A computed field has no base table, so it reports an empty name.
    EXPECT_EQ(fields.back().baseTable, "");
    const auto& row = sets[0].rows[0];
    // Indexes follow the column order: 3 is I, 6 is N, 10 is B and 11 is D.
    EXPECT_EQ(row[3].type(), VariantType::Int32);
    EXPECT_EQ(row[6].type(), VariantType::Decimal);
    EXPECT_EQ(row[6].toText(), "4.50");
    EXPECT_EQ(row[10].type(), VariantType::Boolean);
    EXPECT_EQ(row[11].type(), VariantType::DateTime);
    // The stored time 07:08:09 reads back with minute 8.
    EXPECT_EQ(row[11].toDateTime().minute, 8);
}

// Positions are 1-based: in "WHERE A = dbo.fnX(1)", "WHERE A = " takes 10 characters, so dbo
// starts at column 11. SOUNDEX sits right after "SELECT " at column 8.
TEST_P(Errors, UnsupportedConstructIsNamedWithItsPosition) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (A INT)");
    struct Case {
        const char* tsql;
        const char* named;
    } cases[] = {
        {"SELECT A FROM T\nWHERE A = dbo.fnX(1)", "'function fnX' at line 2, column 11"},
        {"SELECT TOP 10 PERCENT A FROM T", "'TOP ... PERCENT' at line 1, column 1"},
        {"SELECT SOUNDEX(A) FROM T", "'function SOUNDEX' at line 1, column 8"},
        // Names that begin with no letter A to Z, which the function tables never hold.
        {"SELECT _SUM(A) FROM T", "'function _SUM' at line 1, column 8"},
        {"SELECT 合计(A) FROM T", "'function 合计' at line 1, column 8"},
        {"SELECT @x = A FROM T", "'variable assignment @x' at line 1, column 8"},
    };
    for (const Case& c : cases) {
        // Each case must fail with errc::kSyntax, and its text must contain the named construct
        // with its position.
        std::string text = failure(e, c.tsql, errc::kSyntax);
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
    }
}

TEST_P(Errors, AColumnTwoSourcesShareMustBeQualified) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE A (Id INT, X INT)\nCREATE TABLE B (Id INT, Y INT)");
    std::string text = failure(e, "SELECT Id FROM A INNER JOIN B ON A.Id = B.Id", 209);
    EXPECT_EQ(text, "Ambiguous column name 'Id'.");
    // X and Y each exist in only one table, so they need no qualifier; the count query returns
    // exactly one row.
    EXPECT_EQ(e.rows("SELECT COUNT(*) FROM A INNER JOIN B ON A.Id = B.Id WHERE X = Y").size(), 1u);
}

TEST_P(Errors, AnUnknownColumnFailsInsteadOfReadingAsText) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (A INT, B VARCHAR(10))\nINSERT INTO T VALUES (1, 'x')");
    for (const char* tsql : {"SELECT Missing FROM T", "UPDATE T SET B = Missing", "SELECT A FROM T WHERE Missing = 'x'"}) {
        // Each statement must throw Error; the check below shows the failed UPDATE left B
        // unchanged.
        EXPECT_THROW(e.run(tsql), Error) << tsql;
    }
    EXPECT_EQ(e.rows("SELECT A, B FROM T"), (Rows{{"1", "x"}}));
}

TEST_P(Errors, SyntaxErrorAnywhereStopsTheScriptBeforeItRuns) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (A INT)");
    // "SELECT A FROM T WHERE (A = 1" is 28 characters long, so the missing ')' is reported just
    // past its end at column 29.
    std::string text = failure(e, "INSERT INTO T VALUES (1)\nSELECT A FROM T WHERE (A = 1", errc::kSyntax);
    EXPECT_NE(text.find("line 2, column 29"), std::string::npos) << text;
    EXPECT_EQ(e.rows("SELECT COUNT(*) FROM T"), (Rows{{"0"}}));
}

// A plain TEST with a default-constructed fixture; the expected source "SQLite" shows that default
// is the SQLite engine.
TEST(SqliteErrors, EngineErrorsKeepSQLitesNumberAndText) {
    EngineFixture e;
    try {
        e.run("SELECT * FROM Missing");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), 1);  // SQLITE_ERROR
        EXPECT_EQ(error.description(), "no such table: Missing");
        EXPECT_EQ(error.source(), "SQLite");
    }
}

TEST(Procedures, TextCallsReachTheHandlerWithTheirArguments) {
    EngineFixture e;
    // The script mixes a bare procedure name, an unquoted ## argument, a ';' separator, EXEC with
    // named arguments, and EXECUTE with an N'' literal; each is recorded as one call.
    e.run("p_DropTable '##Z1'\np_DropTable ##Z2;EXEC GetSizeCount @SizeCount = 0, @Posted = 1\nEXECUTE p_DropTable N'x', 2");
    ASSERT_EQ(e.calls().size(), 4u);
    using Arguments = std::vector<std::pair<std::string, std::string>>;
    // Positional arguments are named @1, @2 in order, and quotes and the N prefix are removed from
    // their values.
    EXPECT_EQ(e.calls()[0].arguments, (Arguments{{"@1", "##Z1"}}));
    EXPECT_EQ(e.calls()[1].arguments, (Arguments{{"@1", "##Z2"}}));
    EXPECT_EQ(e.calls()[2].name, "GetSizeCount");
    EXPECT_EQ(e.calls()[2].arguments, (Arguments{{"@SizeCount", "0"}, {"@Posted", "1"}}));
    EXPECT_EQ(e.calls()[3].arguments, (Arguments{{"@1", "x"}, {"@2", "2"}}));
}

TEST_P(Conditions, IfRunsOneBranchAgainstTheCurrentData) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE RightBrand (UserNo VARCHAR(10), Brand VARCHAR(10))\nCREATE TABLE Log (Step INT)");
    const std::string batch =
        "IF Exists (SELECT * FROM RightBrand WHERE UserNo='u1' AND Brand='全部') SELECT 'all' AS Who ELSE "
        "BEGIN INSERT INTO Log VALUES (1); SELECT 'some' AS Who END";
    // No row matches yet, so the ELSE block runs: it logs step 1 and selects 'some'.
    EXPECT_EQ(e.rows(batch), (Rows{{"some"}}));
    e.run("INSERT INTO RightBrand VALUES ('U1', '全部')");
    // 'U1' matches 'u1' without case, so the THEN branch runs, and it adds no log row.
    EXPECT_EQ(e.rows(batch), (Rows{{"all"}}));
    EXPECT_EQ(e.rows("SELECT COUNT(*) FROM Log"), (Rows{{"1"}}));
    // IF NOT EXISTS without ELSE runs its single statement when no row matches.
    EXPECT_EQ(e.rows("IF NOT EXISTS (SELECT 1 FROM Log WHERE Step = 2) SELECT 'missing'"), (Rows{{"missing"}}));
}

// allEngines() supplies the engines for each suite, and engineParamName names each instance.
INSTANTIATE_TEST_SUITE_P(Engines, ExactNumerics, allEngines(), engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, Assignment, allEngines(), engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, Identity, allEngines(), engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, SelectInto, allEngines(), engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, Views, allEngines(), engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, TextSemantics, allEngines(), engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, Dates, allEngines(), engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, Top, allEngines(), engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, Identifiers, allEngines(), engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, ResultFields, allEngines(), engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, Errors, allEngines(), engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, Conditions, allEngines(), engineParamName);

}  // namespace

}  // namespace vamrules::tsql::testing
