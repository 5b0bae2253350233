// Text as the server compares it: trailing blanks count for nothing in any comparison (besides
// case), in every construct that compares, on every engine; LIKE ignores the subject's trailing
// blanks but not the pattern's; LEN ignores them and DATALENGTH counts them; CHAR(n) and NCHAR(n)
// values are blank-padded to n.
#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace vamrules::tsql::testing {

namespace {

// Both suites run once per engine that allEngines() yields, through the instantiations at the end
// of the file.
class TrailingBlanks : public OnEngines {};
class FixedWidthText : public OnEngines {};

// T holds 'abc', 'ABC  ' and 'abd'; U holds 'abc ' and 'x'.
void createTables(EngineFixture& e) {
    // One text of several statements. In T, 'abc' and 'ABC  ' are equal under the server's rules
    // (case and trailing blanks ignored), 'abd' is not, and the third row's Name is NULL. U's
    // PRIMARY KEY makes 'abc ' the only key that can match 'abc'.
    e.run("CREATE TABLE T (Code VARCHAR(10), Name VARCHAR(10), Fixed CHAR(5))\n"
          "INSERT INTO T VALUES ('abc', 'x', 'abc'), ('ABC  ', 'y', 'ABC '), ('abd', NULL, 'abd')\n"
          "CREATE TABLE U (Code VARCHAR(10) PRIMARY KEY)\nINSERT INTO U VALUES ('abc '), ('x')");
}

// A query and the whole set of rows it must give, compared row by row and column by column.
struct Case {
    const char* query;
    Rows expected;
};

TEST_P(TrailingBlanks, EveryComparingConstructIgnoresThem) {
    EngineFixture e(GetParam());
    createTables(e);
    const Case cases[] = {
        {"SELECT COUNT(*) FROM T WHERE Code = 'Abc '", {{"2"}}},
        {"SELECT COUNT(*) FROM T WHERE 'Abc ' = Code", {{"2"}}},
        {"SELECT COUNT(*) FROM T WHERE Code <> 'abc'", {{"1"}}},
        {"SELECT COUNT(*) FROM T WHERE Code < 'abd'", {{"2"}}},
        {"SELECT COUNT(*) FROM T WHERE Code > 'ABC'", {{"1"}}},
        {"SELECT COUNT(*) FROM T WHERE Code <= 'abc'", {{"2"}}},
        {"SELECT COUNT(*) FROM T WHERE Code >= 'abc  '", {{"3"}}},
        {"SELECT COUNT(*) FROM T WHERE Code = Fixed", {{"3"}}},
        {"SELECT COUNT(*) FROM T WHERE Code IN ('ABC', 'x')", {{"2"}}},
        {"SELECT COUNT(*) FROM T WHERE Code NOT IN ('abc ')", {{"1"}}},
        {"SELECT COUNT(*) FROM T WHERE Code IN (SELECT Code FROM U)", {{"2"}}},
        {"SELECT COUNT(*) FROM T WHERE Code NOT IN (SELECT Code FROM U)", {{"1"}}},
        {"SELECT COUNT(*) FROM T WHERE EXISTS (SELECT * FROM U WHERE U.Code = T.Code)", {{"2"}}},
        {"SELECT COUNT(*) FROM T WHERE Code BETWEEN 'abc ' AND 'ABC'", {{"2"}}},
        {"SELECT COUNT(*) FROM T INNER JOIN U ON T.Code = U.Code", {{"2"}}},
        {"SELECT COUNT(*) FROM T A INNER JOIN T B ON A.Code = B.Fixed", {{"5"}}},
        {"SELECT COUNT(*) FROM T LEFT JOIN U ON U.Code = T.Code WHERE U.Code IS NULL", {{"1"}}},
        {"SELECT COUNT(*) FROM (SELECT Code FROM T GROUP BY Code) A", {{"2"}}},
        {"SELECT COUNT(*) FROM (SELECT Code, COUNT(*) AS N FROM T GROUP BY Code HAVING COUNT(*) = 2) A", {{"1"}}},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT Code FROM T) A", {{"2"}}},
        {"SELECT COUNT(DISTINCT Code) FROM T", {{"2"}}},
        {"SELECT COUNT(*) FROM (SELECT Code FROM T UNION SELECT Code FROM U) A", {{"3"}}},
        {"SELECT COUNT(*) FROM T WHERE Code = (SELECT MIN(Code) FROM T)", {{"2"}}},
        {"SELECT LEN(MAX(Code)) FROM T WHERE Code <> 'abd'", {{"3"}}},
        {"SELECT CASE WHEN 'abc' = 'ABC ' THEN 1 ELSE 0 END", {{"1"}}},
        {"SELECT CASE 'abc ' WHEN 'ABC' THEN 1 ELSE 0 END", {{"1"}}},
        {"SELECT COUNT(*) FROM T WHERE CASE Code WHEN 'abc' THEN 1 ELSE 0 END = 1", {{"2"}}},
        {"SELECT NULLIF('abc ', 'ABC')", {{"NULL"}}},
        {"SELECT ISNULL(Name, '-') FROM T ORDER BY Code, Name", {{"x"}, {"y"}, {"-"}}},
        {"SELECT ISNULL(Name, '-') FROM T ORDER BY Code DESC, Name", {{"-"}, {"x"}, {"y"}}},
    };
    // The query is streamed with a failure, so a wrong case names itself and the loop still tries
    // the others.
    for (const Case& c : cases) EXPECT_EQ(e.rows(c.query), c.expected) << c.query;
}

// 'abc' matches 'abc' and 'ABC  ' (2), since the subject's blanks are dropped. The pattern 'abc '
// keeps its blank and lets one row through. Name + '%' matches nothing: 'x' and 'y' begin no code,
// and the NULL Name gives NULL, not true.
TEST_P(TrailingBlanks, LikeIgnoresTheSubjectsButNotThePatterns) {
    EngineFixture e(GetParam());
    createTables(e);
    const Case cases[] = {
        {"SELECT COUNT(*) FROM T WHERE Code LIKE 'abc'", {{"2"}}},
        {"SELECT COUNT(*) FROM T WHERE Code LIKE 'ab_'", {{"3"}}},
        {"SELECT COUNT(*) FROM T WHERE Code LIKE 'abc '", {{"1"}}},
        {"SELECT COUNT(*) FROM T WHERE Code NOT LIKE 'a[b]c'", {{"1"}}},
        {"SELECT CASE WHEN 'abc' LIKE 'abc ' THEN 1 ELSE 0 END", {{"0"}}},
        {"SELECT CASE WHEN 'a bc' LIKE 'abc' THEN 1 ELSE 0 END", {{"0"}}},
        {"SELECT COUNT(*) FROM T WHERE Code LIKE Name + '%'", {{"0"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(e.rows(c.query), c.expected) << c.query;
}

// No tables: literals and casts only. The VARCHAR literal '货品 ' counts 5 bytes where the NVARCHAR
// one counts 6, while LEN gives 2 for both.
TEST_P(TrailingBlanks, LenIgnoresThemAndDataLengthCountsThem) {
    EngineFixture e(GetParam());
    const Case cases[] = {
        {"SELECT LEN('ab  '), DATALENGTH('ab  ')", {{"2", "4"}}},
        {"SELECT LEN(N'货品 '), DATALENGTH(N'货品 '), DATALENGTH('货品 ')", {{"2", "6", "5"}}},
        {"SELECT LEN(''), DATALENGTH(''), DATALENGTH(NULL)", {{"0", "0", "NULL"}}},
        {"SELECT LEN(CAST('ab' AS CHAR(5))), DATALENGTH(CAST('ab' AS CHAR(5)))", {{"2", "5"}}},
        {"SELECT DATALENGTH(CAST(1 AS INT)), DATALENGTH(CAST(1 AS SMALLINT)), DATALENGTH(CAST(1 AS MONEY))",
         {{"4", "2", "8"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(e.rows(c.query), c.expected) << c.query;
}

// The UPDATE and DELETE texts end in a SELECT, whose rows are the ones checked. 'ABD   ' must
// reach the key 'abd' that the UPDATE wrote, leaving only 'x' (count 1).
TEST_P(TrailingBlanks, KeysThatDifferOnlyInTrailingBlanksAreOneKey) {
    EngineFixture e(GetParam());
    createTables(e);
    EXPECT_EQ(e.rows("SELECT COUNT(*) FROM U WHERE Code = 'ABC'"), (Rows{{"1"}}));
    EXPECT_EQ(e.rows("UPDATE U SET Code = 'abd' WHERE Code = 'abc'\nSELECT Code FROM U ORDER BY Code"),
              (Rows{{"abd"}, {"x"}}));
    EXPECT_EQ(e.rows("DELETE FROM U WHERE Code = 'ABD   '\nSELECT COUNT(*) FROM U"), (Rows{{"1"}}));
}

// SQLite 3.40 stored the rows of EXCEPT and INTERSECT that its collation finds equal but whose bytes
// differ ('', ' ') as one key and failed with "database disk image is malformed". INTERSECT binds
// tighter than UNION and EXCEPT, as on the server.
TEST_P(TrailingBlanks, ExceptAndIntersectMatchRowsThatDifferOnlyInBlanksOrCase) {
    // Under the collation, A's S values fall into four groups: '' (with ' ' and '  '), 'a', 'ab'
    // (with 'ab ') and 'b'. B's fall into 'a', '' and 'AB  '. With N added, the '  ' rows (N = 2)
    // stay apart from '' (N = 1).
    EngineFixture e(GetParam());
    e.run("CREATE TABLE A (S VARCHAR(10), N INT)\nCREATE TABLE B (S VARCHAR(10), N INT)\n"
          "INSERT INTO A VALUES (' ', 1), ('', 1), ('', 1), (' ', 1), ('a', 1), ('ab', 1), ('b', 1), ('  ', 2), "
          "('  ', 2), ('ab ', 1)\n"
          "INSERT INTO B VALUES ('a', 1), ('A', 1), ('', 1), ('a ', 1), ('AB  ', 2)");
    // Precedence trace: A EXCEPT (B INTERSECT 'AB ') removes only the 'ab' group and leaves '',
    // 'a' and 'b'. A EXCEPT (B INTERSECT 'z') removes nothing and leaves A's four groups.
    const Case cases[] = {
        {"SELECT S FROM A EXCEPT SELECT S FROM B", {{"b"}}},
        // Which of the equal rows is given back is the engine's choice, as on the server.
        {"SELECT UPPER(S) FROM (SELECT S FROM A INTERSECT SELECT S FROM B) Q ORDER BY 1", {{""}, {"A"}, {"AB"}}},
        {"SELECT COUNT(*) FROM (SELECT S FROM B EXCEPT SELECT S FROM A) Q", {{"0"}}},
        {"SELECT S, N FROM A EXCEPT SELECT S, N FROM B ORDER BY S, N", {{"", "2"}, {"ab", "1"}, {"b", "1"}}},
        {"SELECT COUNT(*) FROM (SELECT S, N FROM A INTERSECT SELECT S, N FROM B) Q", {{"2"}}},
        {"SELECT S FROM A EXCEPT SELECT S FROM B INTERSECT SELECT 'AB ' ORDER BY S", {{""}, {"a"}, {"b"}}},
        {"SELECT S FROM A EXCEPT SELECT S FROM B EXCEPT SELECT 'B '", {}},
        {"SELECT COUNT(*) FROM (SELECT S FROM A EXCEPT SELECT S FROM B INTERSECT SELECT 'z') Q", {{"4"}}},
        {"SELECT 1 AS X UNION SELECT 2 INTERSECT SELECT 3", {{"1"}}},
        {"SELECT 1 AS X EXCEPT SELECT 2 INTERSECT SELECT 2", {{"1"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(e.rows(c.query), c.expected) << c.query;
}

// V receives the CHAR(5) value of the 'abd' row, so its VARCHAR column holds 'abd  ' with both
// blanks.
TEST_P(FixedWidthText, CharValuesArePaddedToTheirLength) {
    EngineFixture e(GetParam());
    createTables(e);
    e.run("CREATE TABLE V (Code VARCHAR(10))\nINSERT INTO V SELECT Fixed FROM T WHERE Code = 'abd'");
    // LEFT(Fixed, 4) cuts the padded 'abc  ' after one blank. UPPER keeps the padding. DATALENGTH
    // of a CHAR(5) is always 5.
    const Case cases[] = {
        {"SELECT '[' + Fixed + ']' FROM T WHERE Name = 'x'", {{"[abc  ]"}}},
        {"SELECT '[' + UPPER(Fixed) + ']', '[' + LEFT(Fixed, 4) + ']' FROM T WHERE Name = 'x'", {{"[ABC  ]", "[abc ]"}}},
        {"SELECT Fixed FROM T WHERE Code = 'abd'", {{"abd  "}}},
        {"SELECT '[' + CAST('ab' AS CHAR(4)) + ']', '[' + CAST(N'货' AS NCHAR(3)) + ']'", {{"[ab  ]", "[货  ]"}}},
        {"SELECT DATALENGTH(Fixed) FROM T WHERE Name = 'x'", {{"5"}}},
        {"SELECT '[' + Code + ']' FROM V", {{"[abd  ]"}}},  // CHAR(5) into VARCHAR keeps its blanks
        {"SELECT COUNT(*) FROM V WHERE Code = 'abd'", {{"1"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(e.rows(c.query), c.expected) << c.query;
}

// Each engine gets its own fixture per test, so tables made by one case never reach another.
INSTANTIATE_TEST_SUITE_P(Engines, TrailingBlanks, allEngines(), engineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, FixedWidthText, allEngines(), engineParamName);

}  // namespace

}  // namespace vamrules::tsql::testing
