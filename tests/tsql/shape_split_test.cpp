// The whole-text check by shape gives what the parser gives: the same spans and kinds, or the same
// error (number, description with its line and column). Each text repeats a few shapes often
// enough that most statements are taken as known and several stretches are parsed, with the
// boundaries that only the look-ahead decides, faults at the far end of a long text, and literals
// whose value the grammar reads.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "statement_generator.hpp"
#include "tsql/shape_split.hpp"
#include "vamrules/error.hpp"

namespace {

using vamrules::Error;
using vamrules::tsql::splitStatements;
using vamrules::tsql::checkStatements;
using vamrules::tsql::StatementSpan;

std::string Repeat(int times, const std::function<std::string(int)>& line) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line(i);
    return text;
}

std::string Row(int i) {
    return "INSERT INTO T (Goods_No, Qty, Price, Name) VALUES ('G" + std::to_string(i) + "', " + std::to_string(i % 7 - 3) + ", " +
           std::to_string(i * 37 % 10000) + "." + std::to_string(i % 90 + 10) + ", " + (i % 5 ? "N'外套'" : "NULL") + ")\n";
}

std::string Cast(int i) { return "SELECT CAST(a AS VARCHAR(" + std::to_string(i + 1) + ")) FROM t\n"; }

// "spans" or the error the text gives, in one comparable line.
std::string Outcome(const std::function<std::vector<StatementSpan>()>& split) {
    try {
        std::string spans;
        for (const StatementSpan& span : split()) {
            spans += std::to_string(static_cast<int>(span.kind)) + ":" + std::to_string(span.begin) + "-" + std::to_string(span.end) + " ";
        }
        return spans;
    } catch (const Error& error) {
        return "error " + std::to_string(error.number()) + " " + error.description();
    }
}

struct Case {
    const char* name;
    std::string text;
};

TEST(ShapeSplit, GivesTheParsersSpansAndErrors) {
    const std::vector<Case> cases{
        {"rows, one per line", Repeat(600, Row)},
        {"rows joined by semicolons, several on a line", Repeat(300, [](int i) { return ";" + Row(i).substr(0, Row(i).size() - 1) + (i % 3 ? ";; " : ";\n"); })},
        {"a statement over lines, cut where a line begins with SELECT",
         Repeat(200, [](int i) { return "INSERT INTO T (a, b)\nSELECT " + std::to_string(i) + ", 'x'\nUNION SELECT 2, 'y'\n"; })},
        {"alike statements that the next line goes on (ORDER BY)",
         Repeat(200, [](int i) { return "SELECT a FROM t WHERE b = " + std::to_string(i) + (i % 4 ? "\n" : "\nORDER BY a\n"); })},
        {"alike statements that the next line goes on with a name (an alias, not a call)",
         Repeat(300, [](int) { return "SELECT a FROM t;\n"; }) + "SELECT a FROM t\nx;\n" + Repeat(100, [](int) { return "SELECT a FROM t;\n"; })},
        {"transactions, IF and blocks",
         Repeat(100, [](int i) {
             return "BEGIN TRANSACTION\nIF EXISTS (SELECT 1 FROM t WHERE a = " + std::to_string(i) +
                    ") UPDATE t SET b = 1 ELSE BEGIN INSERT INTO t (a) VALUES (1) END\nCOMMIT\n";
         })},
        {"statements mostly unlike each other", Repeat(300, [](int i) { return "SELECT c" + std::to_string(i) + " FROM t" + std::to_string(i % 11) + "\n"; })},
        {"blanks, comments and semicolons only", "  ;; -- nothing\n /* at all */ ;"},
        {"empty", ""},
        {"a syntax error in the last statement", Repeat(500, Row) + "INSERT INTO T VALUES (1,"},
        {"a syntax error in the middle", Repeat(300, Row) + "SELECT FROM WHERE\n" + Repeat(300, Row)},
        {"an unclosed string at the end", Repeat(500, Row) + "SELECT 'open"},
        {"a stray character after a syntax error", Repeat(300, Row) + "SELECT FROM\n" + Repeat(20, Row) + "SELECT `"},
        {"a length the grammar reads, too large among many that fit",
         Repeat(300, Cast) + "SELECT CAST(a AS VARCHAR(99999999999)) FROM t\n" + Repeat(100, Cast)},
        {"a length that fits an int only just, then one past it: an error",
         Repeat(300, Cast) + "SELECT CAST(a AS VARCHAR(2147483647)) FROM t\nSELECT CAST(a AS VARCHAR(2147483648)) FROM t\n" +
             Repeat(100, Cast)},
    };
    for (const Case& c : cases) {
        const std::string expected = Outcome([&] { return splitStatements(c.text); });
        EXPECT_EQ(Outcome([&] { return checkStatements(c.text).spans(); }), expected) << c.name;
        // The faults are faults, and the rest gives every statement.
        const bool fault = std::string(c.name).find("error") != std::string::npos ||
                           std::string(c.name).find("unclosed") != std::string::npos || std::string(c.name).find("too large") != std::string::npos;
        EXPECT_EQ(expected.starts_with("error"), fault) << c.name << ": " << expected.substr(0, 200);
    }
}

// Random statements of the differential generator, a few kinds to a text, each written many times
// with other digits (values, lengths, precisions, names; a few or many), joined by blanks, line
// breaks or semicolons, and every fourth text cut off at a random byte: the same outcome as the
// parser's, and the literals handed on as the statement's own lexing lifts them. (A type's length
// of 0 among lengths that are not is how the grammar's own reading of a value showed.)
TEST(ShapeSplit, RandomTextsOfAlikeStatementsGoAsTheParserGoes) {
    vamrules::tsql::testing::StatementGenerator generator(20261213);
    std::mt19937_64 random(7);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const char* const separators[] = {"\n", " ", ";", ";\n", "\n\n"};
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> kinds;
        for (int k = 0; k < 3; ++k) kinds.push_back(generator.next());
        std::string text;
        for (int i = 0; i < 120; ++i) {
            std::string statement = kinds[below(kinds.size())];
            for (char& c : statement) {
                if (c >= '0' && c <= '9' && below(round % 2 ? 4 : 40) == 0) c = static_cast<char>('0' + below(10));
            }
            text += statement + separators[below(std::size(separators))];
        }
        if (round % 4 == 3) text.resize(below(text.size()));
        const std::string expected = Outcome([&] { return splitStatements(text); });
        ASSERT_EQ(Outcome([&] { return checkStatements(text).spans(); }), expected) << text;
        if (expected.starts_with("error")) continue;
        const auto checked = checkStatements(text);
        for (std::size_t i = 0; i < checked.spans().size(); ++i) {
            const StatementSpan& span = checked.spans()[i];
            const std::string_view statement = std::string_view(text).substr(span.begin, span.end - span.begin);
            vamrules::tsql::LiftedText lifted;
            if (!checked.lifted(i, lifted)) continue;
            const vamrules::tsql::LiftedText own = vamrules::tsql::liftLiterals(statement);
            ASSERT_EQ(lifted.shape, own.shape) << statement;
            ASSERT_EQ(lifted.literals.size(), own.literals.size()) << statement;
            for (std::size_t k = 0; k < own.literals.size(); ++k) {
                const vamrules::tsql::Token &a = lifted.literals[k], &b = own.literals[k];
                ASSERT_TRUE(a.kind == b.kind && a.text == b.text && a.endOffset == b.endOffset &&
                            a.position.offset == b.position.offset && a.position.line == b.position.line &&
                            a.position.column == b.position.column)
                    << statement << " literal " << k;
            }
        }
    }
}

// What the check hands on for a statement is what the statement's own lexing lifts: the shape, and
// each literal with its value and its place counted from the statement (offset, line, and column,
// in characters, moved only on the statement's first line).
TEST(ShapeSplit, HandsOnEachStatementsLiteralsAsItsOwnLexingLiftsThem) {
    const std::string text =
        Repeat(300, Row) + Repeat(100, [](int i) {
            return "/* 行 */ UPDATE T SET 名称 = N'外套" + std::to_string(i) + "', Qty = Qty + " + std::to_string(i) +
                   "\n  WHERE Goods_No = 'G" + std::to_string(i) + "'; INSERT INTO T (Goods_No, A, B) VALUES ('x''y', '''', n'z\n''w''')\n";
        }) + "SELECT 1.5E3, -0.25, N'', 'a' FROM t\n";
    const auto checked = checkStatements(text);
    ASSERT_EQ(checked.spans().size(), 501U);
    std::size_t handedOn = 0;
    for (std::size_t i = 0; i < checked.spans().size(); ++i) {
        const StatementSpan& span = checked.spans()[i];
        const std::string_view statement = std::string_view(text).substr(span.begin, span.end - span.begin);
        vamrules::tsql::LiftedText lifted;
        if (!checked.lifted(i, lifted)) continue;
        ++handedOn;
        const vamrules::tsql::LiftedText own = vamrules::tsql::liftLiterals(statement);
        ASSERT_EQ(lifted.shape, own.shape) << statement;
        ASSERT_EQ(lifted.literals.size(), own.literals.size()) << statement;
        for (std::size_t k = 0; k < own.literals.size(); ++k) {
            const vamrules::tsql::Token &a = lifted.literals[k], &b = own.literals[k];
            EXPECT_TRUE(a.kind == b.kind && a.text == b.text && a.endOffset == b.endOffset && a.position.offset == b.position.offset &&
                        a.position.line == b.position.line && a.position.column == b.position.column)
                << statement << " literal " << k << ": " << a.text << " at " << a.position.line << ":" << a.position.column;
        }
    }
    EXPECT_EQ(handedOn, checked.spans().size()) << "a text of alike statements is lexed once, all of it by the check";
}

}  // namespace
