// Reading T-SQL without an engine: where statements end when no separator is written, what is
// refused as a syntax error (with the place), and the SQL Server printer, which gives every
// statement back exactly as written.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "tsql/parser.hpp"
#include "tsql/printer.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql {

namespace {

std::vector<std::string> statementTexts(const std::string& text) {
    Script script = parse(text);
    std::vector<std::string> texts;
    for (const auto& statement : script.statements) texts.push_back(printForSqlServer(script, *statement));
    return texts;
}

TEST(Parser, StatementsEndWithoutSeparators) {
    struct Case {
        const char* text;
        std::vector<std::string> statements;
    } cases[] = {
        {"SELECT 1 SELECT 2", {"SELECT 1", "SELECT 2"}},
        {"SELECT A B FROM T\nDELETE FROM T;;UPDATE T SET A = 1", {"SELECT A B FROM T", "DELETE FROM T", "UPDATE T SET A = 1"}},
        {"p_DropTable ##Z1\np_DropTable '##Z2'", {"p_DropTable ##Z1", "p_DropTable '##Z2'"}},
        {"IF EXISTS (SELECT * FROM T) SELECT 1 ELSE SELECT 2 SELECT 3",
         {"IF EXISTS (SELECT * FROM T) SELECT 1 ELSE SELECT 2", "SELECT 3"}},
        {"SELECT [a]]b], N'x''y' -- comment\n/* block /* nested */ */ FROM [T] WITH (NOLOCK) ; SELECT 2",
         {"SELECT [a]]b], N'x''y' -- comment\n/* block /* nested */ */ FROM [T] WITH (NOLOCK)", "SELECT 2"}},
        {"ALTER TABLE T ADD Size varchar(10), Quantity int SELECT 1", {"ALTER TABLE T ADD Size varchar(10), Quantity int", "SELECT 1"}},
        // statements longer than the parser's look at the text at any one time
        {"CREATE TABLE T (Goods_No VARCHAR(20), Qty INT, Price NUMERIC(11,2)) "
         "INSERT INTO T (Goods_No, Qty, Price) VALUES ('G1', 69, 9326.97) SELECT 1",
         {"CREATE TABLE T (Goods_No VARCHAR(20), Qty INT, Price NUMERIC(11,2))",
          "INSERT INTO T (Goods_No, Qty, Price) VALUES ('G1', 69, 9326.97)", "SELECT 1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statementTexts(c.text), c.statements) << c.text;
        const std::string_view text = c.text;
        std::vector<std::string> split;
        for (const StatementSpan& span : splitStatements(text)) split.emplace_back(text.substr(span.begin, span.end - span.begin));
        EXPECT_EQ(split, c.statements) << c.text;
    }
}

// Transaction statements are statements of their own, whatever short form and label they carry;
// a name after COMMIT without TRAN is the next statement, not a label.
TEST(Parser, TransactionStatementsAreReadWithTheirForms) {
    const Script script = parse("BEGIN TRAN t1 SELECT 1 begin transaction COMMIT TRAN t1 ROLLBACK WORK COMMIT p_DropTable ##Z1 ROLLBACK");
    std::vector<StatementKind> kinds;
    for (const auto& statement : script.statements) kinds.push_back(statement->kind);
    EXPECT_EQ(kinds, (std::vector<StatementKind>{StatementKind::BeginTransaction, StatementKind::Select, StatementKind::BeginTransaction,
                                                 StatementKind::CommitTransaction, StatementKind::RollbackTransaction,
                                                 StatementKind::CommitTransaction, StatementKind::Call, StatementKind::RollbackTransaction}));
    EXPECT_EQ(statementTexts("BEGIN TRANSACTION\nBEGIN\nSELECT 1\nEND"), (std::vector<std::string>{"BEGIN TRANSACTION", "BEGIN\nSELECT 1\nEND"}));
}

TEST(Parser, NamesAndLiteralsAreRead) {
    Script script = parse("SELECT 货号 = A.[Goods_No], 'it''s' AS \"x y\", -0.50 FROM tempdb..##Z1 A");
    const Select& s = script.statements[0]->query->selects[0];
    ASSERT_EQ(s.items.size(), 3u);
    EXPECT_EQ(s.items[0].alias, "货号");
    EXPECT_EQ(s.items[0].expr->qualifier, std::vector<std::string>{"A"});
    EXPECT_EQ(s.items[1].expr->text, "it's");
    EXPECT_EQ(s.items[1].alias, "x y");
    EXPECT_EQ(s.items[2].expr->text, "-0.50");
    EXPECT_EQ(numberLiteralType(s.items[2].expr->text), SqlType::decimal(2, 2));
    EXPECT_EQ(s.from[0]->table.parts, (std::vector<std::string>{"tempdb", "dbo", "##Z1"}));
}

// Whether a dotted name followed by "(" is a call depends on its first part being unquoted, however
// many parts the name has (the parser keeps only a few tokens at hand).
TEST(Parser, ADottedNameIsACallByItsFirstPartHoweverLong) {
    const Script script = parse("SELECT a.b.c.d.e.f.g.h.i.j(1)");
    const Expr& call = *script.statements[0]->query->selects[0].items[0].expr;
    EXPECT_EQ(call.kind, ExprKind::Function);
    EXPECT_EQ(call.qualifier.size(), 9u);
    for (const char* text : {"SELECT [a].b(1)", "SELECT [a].b.c.d.e.f.g.h.i.j(1)"}) {
        EXPECT_THROW(parse(text), Error) << text << ": a quoted first part names no function";
    }
}

// A name of any length is read into one node: the parts before its last as the qualifier, which
// copies and moves of the name keep.
TEST(Parser, DottedNamesKeepEveryPart) {
    struct Case {
        const char* item;
        ExprKind kind;
        std::vector<std::string> qualifier;
        const char* text;
    } cases[] = {
        {"a", ExprKind::Column, {}, "a"},
        {"A.b", ExprKind::Column, {"A"}, "b"},
        {"[A].[b]]c]", ExprKind::Column, {"A"}, "b]c"},
        {"s.A.b", ExprKind::Column, {"s", "A"}, "b"},
        {"db.s.A.b", ExprKind::Column, {"db", "s", "A"}, "b"},
        {"A.*", ExprKind::Star, {"A"}, ""},
        {"s.A.*", ExprKind::Star, {"s", "A"}, ""},
        {"f(1)", ExprKind::Function, {}, "f"},
        {"dbo.f(1)", ExprKind::Function, {"dbo"}, "f"},
        {"db.dbo.f(1)", ExprKind::Function, {"db", "dbo"}, "f"},
    };
    for (const Case& c : cases) {
        const Script script = parse(std::string("SELECT ") + c.item + " FROM T");
        const Expr& e = *script.statements[0]->query->selects[0].items[0].expr;
        EXPECT_EQ(e.kind, c.kind) << c.item;
        EXPECT_EQ(e.qualifier, c.qualifier) << c.item;
        EXPECT_EQ(e.text, c.text) << c.item;
        if (c.kind == ExprKind::Function) {
            EXPECT_EQ(e.upperName, "F") << c.item;
        }
    }
    // DROP's target is a copy of its first name; ALTER's of the name it read.
    const Script drop = parse("DROP INDEX IX ON s.T, IY ON U");
    EXPECT_EQ(drop.statements[0]->target.parts, (std::vector<std::string>{"T", "IX"}));
    EXPECT_EQ(drop.statements[0]->names[1].parts, (std::vector<std::string>{"U", "IY"}));
    const Script alter = parse("ALTER TABLE db.s.T ADD x INT");
    EXPECT_EQ(alter.statements[0]->target.parts, (std::vector<std::string>{"db", "s", "T"}));
}

// Operands past the second are kept in order, in every node that takes many.
TEST(Parser, ManyOperandsKeepTheirOrder) {
    const Script script = parse("SELECT f(1, 2, 3, 4, 5) FROM T WHERE a IN (6, 7, 8, 9)");
    const Select& s = script.statements[0]->query->selects[0];
    std::vector<std::string> call, in;
    for (const ExprPtr& arg : s.items[0].expr->args) call.push_back(arg->text);
    for (const ExprPtr& arg : s.where->args) in.push_back(arg->text);
    EXPECT_EQ(call, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(in, (std::vector<std::string>{"a", "6", "7", "8", "9"}));
    EXPECT_EQ(s.where->args.back()->text, "9");
}

// The tree of a WHERE condition with every operator's operands in parentheses.
std::string grouped(const Expr& e) {
    const auto arg = [&](std::size_t i) { return grouped(*e.args[i]); };
    const std::string negated = e.negated ? "NOT " : "";
    switch (e.kind) {
        case ExprKind::Binary: return "(" + arg(0) + " " + e.text + " " + arg(1) + ")";
        case ExprKind::Unary: return "(" + e.text + " " + arg(0) + ")";
        case ExprKind::Between: return "(" + arg(0) + " " + negated + "BETWEEN " + arg(1) + " AND " + arg(2) + ")";
        case ExprKind::Like: return "(" + arg(0) + " " + negated + "LIKE " + arg(1) + (e.args.size() > 2 ? " ESCAPE " + arg(2) : "") + ")";
        case ExprKind::In: return "(" + arg(0) + " " + negated + "IN " + arg(1) + ")";
        case ExprKind::IsNull: return "(" + arg(0) + " IS " + negated + "NULL)";
        case ExprKind::Exists: return "EXISTS";
        default: return e.text;
    }
}

// Each operator takes the operands its precedence gives it; a predicate does not chain, and NOT
// and EXISTS in front take no operator tighter than AND.
TEST(Parser, OperatorsBindByTheirPrecedence) {
    struct Case {
        const char* condition;
        const char* tree;
    } cases[] = {
        {"a OR b AND c OR d", "((a OR (b AND c)) OR d)"},
        {"a - b - c * d % e + f", "(((a - b) - ((c * d) % e)) + f)"},
        {"a & b * -c = d | e", "((a & (b * (- c))) = (d | e))"},
        {"NOT a + 1 = b AND NOT NOT c < d OR e", "(((NOT ((a + 1) = b)) AND (NOT (NOT (c < d)))) OR e)"},
        {"a + 1 NOT BETWEEN b * 2 AND c AND d", "(((a + 1) NOT BETWEEN (b * 2) AND c) AND d)"},
        {"a NOT LIKE b + c ESCAPE d AND e IS NOT NULL", "((a NOT LIKE (b + c) ESCAPE d) AND (e IS NOT NULL))"},
        {"~a != b OR a !< b", "(((~ a) <> b) OR (a >= b))"},
        {"EXISTS (SELECT 1) AND a IN (1, 2)", "(EXISTS AND (a IN 1))"},
    };
    for (const Case& c : cases) {
        const Script script = parse(std::string("SELECT 1 WHERE ") + c.condition);
        EXPECT_EQ(grouped(*script.statements[0]->query->selects[0].where), c.tree) << c.condition;
    }
    const struct {
        const char* condition;
        const char* message;
    } refused[] = {
        {"a = b = c", "Incorrect syntax near '=' at line 1, column 22."},
        {"EXISTS (SELECT 1) + 1", "Incorrect syntax near '+' at line 1, column 34."},
        {"a IS NULL IS NULL", "Incorrect syntax near 'IS' at line 1, column 26."},
    };
    for (const auto& c : refused) {
        try {
            parse(std::string("SELECT 1 WHERE ") + c.condition);
            ADD_FAILURE() << "parsed: " << c.condition;
        } catch (const Error& e) {
            EXPECT_EQ(e.description(), c.message) << c.condition;
        }
    }
}

// Each thread keeps the blocks of the nodes it frees: trees made on several threads at once and
// freed on another stay whole, and the blocks they leave serve the next parse.
TEST(Parser, TreesMadeOnSeveralThreadsMayBeFreedOnAnother) {
    const std::string text = "SELECT A.Qty * 2 FROM T A WHERE A.Goods_No IN ('G1', 'G2') AND NOT A.Qty BETWEEN 1 AND 9";
    std::mutex lock;
    std::vector<Script> scripts;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                Script script = parse(text);
                const std::lock_guard<std::mutex> guard(lock);
                scripts.push_back(std::move(script));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    ASSERT_EQ(scripts.size(), 800u);
    for (const Script& script : scripts) {
        const Select& s = script.statements[0]->query->selects[0];
        ASSERT_EQ(grouped(*s.items[0].expr), "(Qty * 2)");
        ASSERT_EQ(grouped(*s.where), "((Goods_No IN G1) AND (NOT (Qty BETWEEN 1 AND 9)))");
    }
    scripts.clear();
    EXPECT_EQ(grouped(*parse(text).statements[0]->query->selects[0].where),
              "((Goods_No IN G1) AND (NOT (Qty BETWEEN 1 AND 9)))");
}

// The parser reads tokens ahead of the grammar into a ring it reuses: a statement much longer than
// the ring, with quoted values and names whose doubled quotes are undone, reads as written.
TEST(Parser, ALongStatementReadsAsWrittenAcrossTheTokenRing) {
    std::string text = "SELECT [a]]b] = 'it''s'";
    for (int i = 0; i < 40; ++i) text += ", [c" + std::to_string(i) + "\"\"d] = 'x''" + std::to_string(i) + "' + A.B";
    text += " FROM T A WHERE A.B = N'y''z'";
    Script script = parse(text);
    ASSERT_EQ(script.statements.size(), 1u);
    const Select& select = script.statements[0]->query->selects.front();
    ASSERT_EQ(select.items.size(), 41u);
    EXPECT_EQ(select.items[0].alias, "a]b");
    EXPECT_EQ(select.items[0].expr->text, "it's");
    EXPECT_EQ(select.items[40].alias, "c39\"\"d");
    EXPECT_EQ(select.items[40].expr->args[0]->text, "x'39");
    EXPECT_EQ(select.where->args[1]->text, "y'z");
    EXPECT_EQ(printForSqlServer(script, *script.statements[0]), text);
}

// Every reserved word, in any case, is refused as a column's name; a name of the same initial and
// length that is not one is taken.
TEST(Parser, ReservedWordsAreToldFromNamesOfTheirShape) {
    const std::string reserved[] = {
        "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "BEGIN", "BETWEEN", "BREAK", "BY", "CASE", "CHECK",
        "CLUSTERED", "COLLATE", "COLUMN", "COMMIT", "CONSTRAINT", "CONTINUE", "CREATE", "CROSS", "CURRENT",
        "DECLARE", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "END", "ESCAPE", "EXCEPT", "EXEC",
        "EXECUTE", "EXISTS", "FETCH", "FOR", "FOREIGN", "FROM", "FULL", "FUNCTION", "GO", "GOTO", "GROUP",
        "HAVING", "IDENTITY", "IF", "IN", "INDEX", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN", "KEY",
        "LEFT", "LIKE", "NOT", "NULL", "OF", "OFF", "ON", "OPEN", "OPTION", "OR", "ORDER", "OUTER", "PERCENT",
        "PRIMARY", "PRINT", "PROC", "PROCEDURE", "RAISERROR", "REFERENCES", "RETURN", "RIGHT", "ROLLBACK",
        "SELECT", "SET", "TABLE", "THEN", "TO", "TOP", "TRAN", "TRANSACTION", "TRUNCATE", "UNION", "UNIQUE",
        "UPDATE", "USE", "VALUES", "VIEW", "WHEN", "WHERE", "WHILE", "WITH",
    };
    for (const std::string& word : reserved) {
        std::string lower = word;
        for (char& c : lower) c = static_cast<char>(c | 0x20);
        EXPECT_THROW(parse("SELECT 1 AS " + word), Error) << word;
        EXPECT_THROW(parse("SELECT 1 AS " + lower), Error) << lower;
        const std::string name = word.substr(0, word.size() - 1) + "Q";  // no reserved word ends in Q
        EXPECT_EQ(parse("SELECT 1 AS " + name).statements.size(), 1u) << name;
    }
}

TEST(Parser, SyntaxErrorsNameTheTokenAndItsPlace) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"SELECT FROM T", "Incorrect syntax near 'FROM' at line 1, column 8."},
        {"SELECT 1\nSELECT (2", "Incorrect syntax near 'end of text' at line 2, column 10."},
        {"SELECT 'abc", "Incorrect syntax near ''' at line 1, column 8."},
        {"SELECT [abc", "Incorrect syntax near '[' at line 1, column 8."},
        {"SELECT 1 ? 2", "Incorrect syntax near '?' at line 1, column 10."},
        {"SELECT 货品 FROM T WHERE", "Incorrect syntax near 'end of text' at line 1, column 23."},
        // a text that cannot be read as tokens is refused for that, wherever the grammar stops
        {"SELECT FROM T WHERE A = 'abc", "Incorrect syntax near ''' at line 1, column 25."},
        // ... also when it stands within the tokens read ahead of the grammar, or beyond them
        {"SELECT 1 + ? 2", "Incorrect syntax near '?' at line 1, column 12."},
        {"SELECT 1 + FROM T WHERE A = 1 AND B = 2 AND C = 3 AND D = 4 ?", "Incorrect syntax near '?' at line 1, column 61."},
    };
    for (const Case& c : cases) {
        try {
            parse(c.text);
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errc::kSyntax);
            EXPECT_EQ(e.description(), c.message) << c.text;
            EXPECT_EQ(e.source(), "vamrules.tsql");
        }
    }
}

}  // namespace

}  // namespace vamrules::tsql
