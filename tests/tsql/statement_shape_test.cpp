// The statement cache by shape. A text that differs from an earlier one only in its literals runs
// on that one's translation with its own literals bound; it must give exactly what its own
// translation gives: the same rows, the same error, the same rows stored. The reference here is a
// text of two statements, which the runner never serves from a shape, so it is translated afresh.
#include <gtest/gtest.h>

#include <random>

#include "engine_fixture.hpp"
#include "statement_generator.hpp"
#include "tsql/lexer.hpp"
#include "tsql/statement_shape.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql::testing {
namespace {

// A statement translated on its own, without any shape it may share with an earlier one.
std::string uncached(const std::string& tsql) { return tsql + "\nIF 1 = 0 SELECT 1"; }

// The rows of the text's last result set (none for a text that returns none), or its error.
Rows outcome(EngineFixture& e, const std::string& tsql) {
    try {
        const std::vector<sqlite::ResultSet> sets = e.run(tsql);
        return sets.empty() ? Rows{} : textRows(sets.back());
    } catch (const Error& error) {
        return {{"error " + std::to_string(error.number()) + " " + error.description()}};
    }
}

// A number that is a type's precision or scale: NUMERIC(10,2) keeps them.
bool typeArgument(const std::string& tsql, std::size_t offset) {
    const std::size_t open = tsql.rfind("NUMERIC(", offset);
    return open != std::string::npos &&
           tsql.find_first_not_of("0123456789, ", open + 8) >= offset;
}

// The text with every literal replaced by another of its type class: each digit by a digit (the
// first of a number stays non-zero when it was), each letter by a letter of either case, the rest
// kept, so that lengths, precision and scale stay as they were.
std::string withOtherLiterals(const std::string& tsql, std::mt19937_64& random) {
    const LiftedText lifted = liftLiterals(tsql);
    std::string out = tsql;
    for (const Token& literal : lifted.literals) {
        if (literal.kind == TokenKind::Number && typeArgument(tsql, literal.position.offset)) continue;
        for (std::size_t i = literal.position.offset; i < literal.endOffset; ++i) {
            char& c = out[i];
            const bool first = i == literal.position.offset || out[i - 1] < '0' || out[i - 1] > '9';
            if (c >= '0' && c <= '9' && literal.kind == TokenKind::Number && (c != '0' || !first)) {
                c = static_cast<char>((first ? '1' : '0') + random() % (first ? 9 : 10));
            } else if (c >= '0' && c <= '9' && literal.kind != TokenKind::Number) {
                c = static_cast<char>('0' + random() % 10);
            } else if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && literal.kind != TokenKind::Number &&
                       i > literal.position.offset + (literal.kind == TokenKind::NString ? 1 : 0)) {
                c = static_cast<char>((random() % 2 ? 'a' : 'A') + random() % 26);
            }
        }
    }
    return out;
}

class ShapeCache : public OnEngines {};

TEST_P(ShapeCache, GeneratedStatementsWithOtherLiteralsGiveWhatTheirOwnTranslationGives) {
    EngineFixture e(GetParam());
    e.run(kDifferentialTable);
    StatementGenerator generator(20261213);
    std::mt19937_64 random(7);
    int disagreements = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string first = generator.next();
        outcome(e, first);  // the shape's first text
        for (int variant = 0; variant < 3; ++variant) {
            const std::string tsql = withOtherLiterals(first, random);
            const Rows cached = outcome(e, tsql);
            const Rows fresh = outcome(e, uncached(tsql));
            if (cached != fresh && ++disagreements <= 10) ADD_FAILURE() << tsql;
        }
    }
    EXPECT_EQ(disagreements, 0);
}

// A condition on a column of D with literals where values stand: the component's key checks.
std::string valueCondition(std::mt19937_64& random) {
    const auto pick = [&](std::initializer_list<const char*> items) {
        return std::string(items.begin()[random() % items.size()]);
    };
    const auto literal = [&] {
        return pick({"0", "7", "-3", "2147483647", "2147483648", "11.25", "-0.50", "0.0", "1E2", "'abc'", "'ABC  '", "''",
                     "' x'", "'W01'", "'7'", "'11.25'", "'2024-01-31'", "'2024-02-29 10:30:00'", "'x'", "N'货品'", "N'abc '",
                     "NULL"});
    };
    const std::string column = pick({"K", "I", "S", "B", "N", "M", "V", "W", "C", "T"});
    switch (random() % 4) {
        case 0: return column + " " + pick({"=", "<>", "<", ">=", "!="}) + " " + literal();
        case 1: return literal() + " " + pick({"=", "<", ">"}) + " " + column;
        case 2: return column + " IN (" + literal() + ", " + literal() + ")";
        default: return column + " BETWEEN " + literal() + " AND " + literal();
    }
}

TEST_P(ShapeCache, ValuesInConditionsOfEveryTypeGiveWhatTheirOwnTranslationGives) {
    EngineFixture e(GetParam());
    e.run(kDifferentialTable);
    std::mt19937_64 random(11);
    int disagreements = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string first = "SELECT COUNT(*), MIN(K) FROM D WHERE " + valueCondition(random) +
                                  (random() % 2 ? " AND " + valueCondition(random) : "");
        outcome(e, first);
        for (int variant = 0; variant < 4; ++variant) {
            const std::string tsql = withOtherLiterals(first, random);
            if (outcome(e, tsql) != outcome(e, uncached(tsql)) && ++disagreements <= 10) ADD_FAILURE() << tsql;
        }
    }
    EXPECT_EQ(disagreements, 0);
}

// Rows stored row by row: each value converted, rounded, refused or cut as its own translation does.
TEST_P(ShapeCache, RowsStoredByOneShapeAreTheRowsEachTextStores) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE Cached (Code VARCHAR(6), Name NVARCHAR(4), Fixed CHAR(4), Qty INT, Price NUMERIC(11,2), "
          "Rate FLOAT, Sold DATETIME)");
    e.run("CREATE TABLE Fresh (Code VARCHAR(6), Name NVARCHAR(4), Fixed CHAR(4), Qty INT, Price NUMERIC(11,2), "
          "Rate FLOAT, Sold DATETIME)");
    const char* const rows[] = {
        "'G001', N'甲乙', 'ab', 1, 12.50, 0.1, '2026-12-13'",
        "'G002', N'ab', 'x', -7, 3.25, 1E3, '2026-01-02 03:04:05'",
        "'G003', N'c', 'abcd', 2147483647, 99999.99, 0.3, '20261213'",
        "'G004', N'abcd', ' a', 0, 0.00, 0.0, '1900-01-01'",
        "'G00005', N'abcde', 'abc', 5, 1.5, 2.5, '2026-12-13'",    // NVARCHAR(4) cut: an error
        "'G006', N'ab', 'abcde', 5, 123456789.123, 2.5, 'soon'",  // too wide, too precise, not a date
        "'G007', N'ab', 'ab', 5, 1234567890.12, 2.5, '2026-12-13'",
        "'G008', N'ab', 'ab', 2147483648, 1.25, 2.5, '2026-12-13'",
        "'G009', N'ab', 'ab', 6, 1.255, 2.5, '2026-12-13'",
        "'G010', N'ab', 'ab', 6, 897.02666696, 990771294961.9202273, '2026-12-13'",
    };
    for (const char* row : rows) {
        const Rows cached = outcome(e, std::string("INSERT INTO Cached VALUES (") + row + ")");
        const Rows fresh = outcome(e, uncached(std::string("INSERT INTO Fresh VALUES (") + row + ")"));
        EXPECT_EQ(cached, fresh) << row;
    }
    for (const char* change : {"UPDATE %s SET Price = 2.50, Qty = 3 WHERE Code = 'G001'",
                               "UPDATE %s SET Name = N'xy' WHERE Qty > 4 AND Code <> 'G003'",
                               "DELETE FROM %s WHERE Code IN ('G002', 'G004')",
                               "DELETE FROM %s WHERE Price BETWEEN 3.00 AND 4.00"}) {
        char cached[200], fresh[200];
        std::snprintf(cached, sizeof cached, change, "Cached");
        std::snprintf(fresh, sizeof fresh, change, "Fresh");
        EXPECT_EQ(outcome(e, cached), outcome(e, uncached(fresh))) << change;
    }
    EXPECT_EQ(e.rows("SELECT Code, Name, Fixed, Qty, Price, Rate, Sold FROM Cached ORDER BY Code"),
              e.rows("SELECT Code, Name, Fixed, Qty, Price, Rate, Sold FROM Fresh ORDER BY Code"));
}

// Decimals bound to a shape are the doubles their own texts give, bit for bit: among them decimals
// whose nearest double is not the one the engine reads, 18 digits and more, and leading zeros.
TEST_P(ShapeCache, DecimalsBoundToAShapeAreReadAsTheirOwnTextsAre) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE Cached (K INT, Rate FLOAT)");
    e.run("CREATE TABLE Fresh (K INT, Rate FLOAT)");
    std::vector<std::string> decimals = {"0.1167693107725137", "16.45797517606964", "02909.5039859858",
                                         "45175.109917537", "03094952.744863", "26795.445550195951",
                                         "4222.95797763553810", "6994.8635491", "5.89790006", "0.5816191",
                                         "123456789012345678.5", "12345678901234567890", "0.0000000000000000000001",
                                         ".5", "7.", "0.0"};
    std::mt19937_64 random(3);
    while (decimals.size() < 1500) {
        std::string text = std::to_string(random() % 100000);
        text += '.';
        for (int digits = 1 + static_cast<int>(random() % 12); digits > 0; --digits) text += static_cast<char>('0' + random() % 10);
        decimals.push_back(text);
    }
    for (std::size_t k = 0; k < decimals.size(); ++k) {
        const std::string values = " VALUES (" + std::to_string(k) + ", " + decimals[k] + ")";
        e.run("INSERT INTO Cached" + values);
        e.run(uncached("INSERT INTO Fresh" + values));
    }
    EXPECT_EQ(e.rows("SELECT COUNT(*) FROM Cached C INNER JOIN Fresh F ON F.K = C.K WHERE F.Rate = C.Rate"),
              (Rows{{std::to_string(decimals.size())}}));
}

// A shape learnt before the schema changed is not used after it: the column now takes what it
// refused, and reads give the new column's type.
TEST_P(ShapeCache, AChangedSchemaDropsTheShapes) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (Code VARCHAR(3), Price NUMERIC(9,0))");
    e.run("INSERT INTO T VALUES ('abc', 1)");
    EXPECT_EQ(outcome(e, "INSERT INTO T VALUES ('abcdef', 2)").front().front().substr(0, 10), "error 8152");
    EXPECT_EQ(e.rows("SELECT Price FROM T WHERE Code = 'abc'"), (Rows{{"1"}}));
    e.run("DROP TABLE T");
    e.run("CREATE TABLE T (Code VARCHAR(9), Price NUMERIC(9,2))");
    e.run("INSERT INTO T VALUES ('abcdef', 2)");
    e.run("INSERT INTO T VALUES ('abc', 1)");
    EXPECT_EQ(e.rows("SELECT Price FROM T WHERE Code = 'abc'"), (Rows{{"1.00"}}));
    EXPECT_EQ(e.rows("SELECT COUNT(*) FROM T WHERE Code = 'abcdef'"), (Rows{{"1"}}));
}

// Each connection keeps its own shapes: the same texts on two databases whose tables differ.
TEST_P(ShapeCache, EachConnectionHasItsOwnShapes) {
    EngineFixture narrow(GetParam());
    EngineFixture wide(GetParam());
    narrow.run("CREATE TABLE T (Price NUMERIC(9,0))");
    wide.run("CREATE TABLE T (Price NUMERIC(9,2))");
    for (EngineFixture* e : {&narrow, &wide}) {
        e->run("INSERT INTO T VALUES (1.50)");
        e->run("INSERT INTO T VALUES (2.25)");
    }
    EXPECT_EQ(narrow.rows("SELECT Price FROM T WHERE Price > 0.50 ORDER BY Price"), (Rows{{"2"}, {"2"}}));
    EXPECT_EQ(wide.rows("SELECT Price FROM T WHERE Price > 0.50 ORDER BY Price"), (Rows{{"1.50"}, {"2.25"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ShapeCache, allEngines(), engineParamName);

// Inside a write transaction SQLite's catalog does not look at the schema before every statement;
// whatever changes it on the connection is still seen: a procedure, the engine's own SQL, the
// adapter's DDL, a savepoint taken back. Both the INSERT's shape (the value rounded to the
// column's scale) and the SELECT's (the column's type) would show a stale one.
TEST(ShapeCacheOnSqlite, ASchemaChangedInsideATransactionDropsTheShapes) {
    EngineFixture e;
    e.run("CREATE TABLE T (Code VARCHAR(3), Price NUMERIC(9,0))");
    const auto insertAndRead = [&](const std::string& code) {
        e.run("INSERT INTO T VALUES ('" + code + "', 1.4)");
        return e.rows("SELECT Price FROM T WHERE Code = '" + code + "'");
    };
    e.native("BEGIN");
    EXPECT_EQ(insertAndRead("a1"), (Rows{{"1"}}));
    EXPECT_EQ(insertAndRead("a2"), (Rows{{"1"}}));
    e.run("EXEC p_DropTable 'T'");
    e.native("CREATE TABLE T (Code VARCHAR(9), Price NUMERIC(9,2))");
    EXPECT_EQ(insertAndRead("b1"), (Rows{{"1.40"}}));
    EXPECT_EQ(insertAndRead("b2"), (Rows{{"1.40"}}));
    e.native("SAVEPOINT s");
    e.run("DROP TABLE T");
    e.run("CREATE TABLE T (Code VARCHAR(9), Price NUMERIC(9,1))");
    EXPECT_EQ(insertAndRead("c1"), (Rows{{"1.4"}}));
    e.native("ROLLBACK TO s");
    EXPECT_EQ(insertAndRead("d1"), (Rows{{"1.40"}}));
    e.native("COMMIT");
    EXPECT_EQ(e.rows("SELECT COUNT(*) FROM T"), (Rows{{"3"}}));
}

TEST(StatementShape, TextsThatDifferOnlyInLiteralsOfOneClassShareAKey) {
    const auto key = [](const char* tsql) { return shapeKey(liftLiterals(tsql)); };
    EXPECT_EQ(key("SELECT A FROM T WHERE B = 'x1' AND C = 12.50"), key("SELECT A  FROM T\nWHERE B='y2' AND C=99.99"));
    EXPECT_NE(key("SELECT A FROM T WHERE B = 12.50"), key("SELECT A FROM T WHERE B = 12.5"));    // scale
    EXPECT_NE(key("SELECT A FROM T WHERE B = 5"), key("SELECT A FROM T WHERE B = 5.0"));        // INT, NUMERIC
    EXPECT_NE(key("SELECT A FROM T WHERE B = 'ab'"), key("SELECT A FROM T WHERE B = N'ab'"));   // national
    EXPECT_NE(key("SELECT A FROM T WHERE B = 'ab'"), key("SELECT A FROM T WHERE B = 'abc'"));   // length
    EXPECT_NE(key("SELECT A FROM T WHERE B = 'ab'"), key("SELECT A FROM T WHERE B = 'a '"));    // trailing blank
    EXPECT_NE(key("SELECT A FROM T WHERE B = 'x'"), key("SELECT A FROM T WHERE B = x"));        // a name
    EXPECT_NE(key("SELECT A FROM T WHERE [B C] = 1"), key("SELECT A FROM T WHERE B C = 1"));
    EXPECT_NE(key("SELECT AB FROM T WHERE B = 1"), key("SELECT A B FROM T WHERE B = 1"));      // token bounds
    EXPECT_NE(key("SELECT A FROM T WHERE B <> 1"), key("SELECT A FROM T WHERE B < > 1"));
    EXPECT_NE(key("SELECT A FROM T WHERE B = 1"), key("SELECT A FROM T WHERE B = '1'"));       // literal kinds
}

}  // namespace
}  // namespace vamrules::tsql::testing
