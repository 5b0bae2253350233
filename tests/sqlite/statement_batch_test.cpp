// Connection::executeBatch on every engine: a batch gives the error and leaves the rows that running
// its texts one execute at a time gives and leaves, inside the host's transaction and outside one,
// also when the failing row comes after a pipeline's worth of rows (PostgreSQL sends them together)
// and when it is one of the rows PostgreSQL sends as one INSERT of a hundred rows.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <string>
#include <vector>

#include "engine_test.hpp"

namespace vamrules::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string insertText(const std::string& goodsNo, const std::string& name, const std::string& price) {
    return "INSERT INTO Goods (Goods_No, Name, Price) VALUES ('" + goodsNo + "', '" + name + "', " + price + ")";
}

// `count` good rows B0, B1, ... with `bad` put in at position `at`.
std::vector<std::string> rowsWith(std::size_t count, std::size_t at, const std::string& bad) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        if (i == at) texts.push_back(bad);
        texts.push_back(insertText("B" + std::to_string(i), "row " + std::to_string(i), std::to_string(i % 90) + ".25"));
    }
    return texts;
}

struct Outcome {
    long number = 0;
    std::string description;
    std::string source;
    std::string rowCount;  // @@ROWCOUNT right after the texts
    bool inTransaction = false;
    Rows rows;  // the table afterwards, with a row written after the failure inside a transaction

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
    *out << o.number << " " << o.description << " (" << o.source << ") rowcount " << o.rowCount << ", "
         << (o.inTransaction ? "in" : "no") << " transaction, " << o.rows.size() << " rows";
}

// Runs the texts one execute at a time or as one batch and reads what they left in Goods and in the
// other tables named; the tables are as they were before when this returns.
Outcome runTexts(Connection& db, const std::vector<std::string>& texts, bool batch, bool hostTransaction,
                 const std::vector<std::string>& otherTables = {}) {
    db.execute("UPDATE Goods SET Name = Name WHERE Goods_No IN ('G1', 'G2')");  // @@ROWCOUNT before them is 2
    if (hostTransaction) db.beginTransaction();
    Outcome outcome;
    try {
        if (batch) {
            db.executeBatch(texts);
        } else {
            for (const std::string& text : texts) db.execute(text);
        }
    } catch (const Error& error) {
        outcome.number = error.number();
        outcome.description = error.description();
        outcome.source = error.source();
    }
    outcome.rowCount = queryRows(db, "SELECT @@ROWCOUNT").at(0).at(0);
    outcome.inTransaction = db.inTransaction();
    if (hostTransaction) db.execute(insertText("Z9", "after", "1.00"));  // the transaction is still usable
    outcome.rows = queryRows(db, "SELECT Goods_No, Name, Price FROM Goods ORDER BY Goods_No");
    for (const std::string& table : otherTables) {
        for (auto& row : queryRows(db, "SELECT * FROM " + table + " ORDER BY 1")) outcome.rows.push_back(std::move(row));
    }
    if (hostTransaction) {
        db.rollbackTransaction();
    } else {
        db.execute("DELETE FROM Goods WHERE Goods_No NOT IN ('G1', 'G2')\nUPDATE Goods SET Price = 12.50 WHERE Goods_No = 'G1'");
        for (const std::string& table : otherTables) db.execute("DELETE FROM " + table);
    }
    return outcome;
}

struct FailingRow {
    const char* name;
    std::size_t rows;
    std::size_t at;
    std::string text;
    long number;  // the error the batch gives; 0: none, kEngineOwn: the engine's own number for it
    std::string earlier = {};  // a text put in first, when given
};

constexpr long kEngineOwn = -1;  // a duplicate key is 2627 on PostgreSQL, SQLite's own on SQLite

TEST_P(EngineTest, BatchFailsAtTheRowThatFailsAndKeepsWhatRowByRowKeeps) {
    const std::string tooLong(41, 'x');
    const std::vector<FailingRow> cases = {
        {"duplicate key", 6, 3, insertText("B1", "again", "1.00"), kEngineOwn},
        {"overflow", 6, 3, insertText("B9", "big", "12345678.00"), 8115},
        {"truncation", 6, 3, insertText("B9", tooLong, "1.00"), 8152},
        {"duplicate key after a pipeline's rows", 1100, 1050, insertText("B7", "again", "1.00"), kEngineOwn},
        {"failing first row", 3, 0, insertText("G1", "again", "1.00"), kEngineOwn},
        {"no failure, a text that runs alone in between", 5, 2, "UPDATE Goods SET Price = Price + 1 WHERE Goods_No < 'B'", 0},
        {"no failure, a text without literals in between", 5, 2, "DELETE FROM Goods WHERE Goods_No = Name", 0},
        {"a row that changes what it reads, before a failing row", 6, 3, insertText("B1", "again", "1.00"), kEngineOwn,
         "UPDATE Goods SET Price = Price + 1 WHERE Goods_No = 'G1'"},
        {"a text that cannot be read", 5, 2, "INSERT INTO Goods (Goods_No VALUES ('B8')", errc::kSyntax},
        // 250 rows: on PostgreSQL two INSERTs of 100 rows each and 50 rows one INSERT each.
        {"duplicate key, first row of an INSERT of many rows", 250, 100, insertText("B7", "again", "1.00"), kEngineOwn},
        {"duplicate key in the middle of an INSERT of many rows", 250, 150, insertText("B7", "again", "1.00"), kEngineOwn},
        {"overflow, a row of another statement between INSERTs of many rows", 250, 150, insertText("B9", "big", "12345678.00"),
         8115},
        {"truncation, last row of an INSERT of many rows", 250, 99, insertText("B9", tooLong, "1.00"), 8152},
        {"duplicate key of a row in the same INSERT of many rows", 250, 60, insertText("B20", "again", "1.00"), kEngineOwn},
        {"duplicate key among the last rows, one INSERT each", 250, 230, insertText("B7", "again", "1.00"), kEngineOwn},
        {"no failure, rows of many INSERTs of many rows", 1100, 1100, "", 0},
    };
    for (const FailingRow& row : cases) {
        for (const bool hostTransaction : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (hostTransaction ? ", in the host's transaction" : ", no transaction"));
            std::vector<std::string> texts = rowsWith(row.rows, row.at, row.text);
            if (!row.earlier.empty()) texts.insert(texts.begin(), row.earlier);
            const Outcome oneByOne = runTexts(*db, texts, false, hostTransaction);
            const Outcome batch = runTexts(*db, texts, true, hostTransaction);
            EXPECT_EQ(batch, oneByOne);
            if (row.number == kEngineOwn) {
                EXPECT_NE(batch.description, "");
            } else {
                EXPECT_EQ(batch.number, row.number) << batch.description;
            }
            EXPECT_EQ(batch.inTransaction, hostTransaction);
        }
    }
}

// Runs of rows of several INSERT statements and rows of two statements taking turns: Goods rows in
// two column orders and with other literal types, rows of a second table, and rows whose value
// reads what the rows before them wrote; `bad` put in at `at`.
std::vector<std::string> mixedTexts(std::size_t at, const std::string& bad) {
    const auto goods = [](std::size_t i) {
        return insertText("B" + std::to_string(i), "row " + std::to_string(i), std::to_string(i % 90) + ".25");
    };
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 120; ++i) texts.push_back(goods(i));
    for (std::size_t i = 120; i < 160; ++i) {
        texts.push_back(i % 2 ? goods(i) : "INSERT INTO Goods (Goods_No, Price, Name) VALUES ('B" + std::to_string(i) + "', 2.5, 'turned')");
    }
    for (std::size_t i = 160; i < 300; ++i) {
        texts.push_back("INSERT INTO Goods (Goods_No, Name, Price) VALUES ('B" + std::to_string(i) + "', N'行 " + std::to_string(i) +
                        "', " + std::to_string(i % 7) + ".75)");
    }
    for (std::size_t i = 0; i < 130; ++i) {
        texts.push_back("INSERT INTO Sizes (Goods_No, Qty) VALUES ('B" + std::to_string(i) + "', " + std::to_string(i) + ")");
    }
    for (std::size_t i = 300; i < 420; ++i) texts.push_back(goods(i));
    // Rows that read the table they write: each must see the rows before it.
    for (std::size_t i = 0; i < 120; ++i) {
        texts.push_back("INSERT INTO Sizes (Goods_No, Qty) VALUES ('C" + std::to_string(i) +
                        "', (SELECT COUNT(*) FROM Sizes))");
    }
    if (at < texts.size()) texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(at), bad);
    return texts;
}

TEST_P(EngineTest, BatchOfMixedInsertsFailsAndKeepsWhatRowByRowKeeps) {
    db->execute("CREATE TABLE Sizes (Goods_No VARCHAR(20) NOT NULL PRIMARY KEY, Qty INT NULL)");
    const std::vector<FailingRow> cases = {
        {"no failure", 0, 10000, "", 0},
        {"truncation where two statements take turns", 0, 130,
         "INSERT INTO Goods (Goods_No, Price, Name) VALUES ('B999', 1.00, '" + std::string(41, 'x') + "')", 8152},
        {"duplicate key inside an INSERT of many rows of other literal types", 0, 250,
         "INSERT INTO Goods (Goods_No, Name, Price) VALUES ('B170', N'又', 5.75)", kEngineOwn},
        {"duplicate key, last row of the second table's INSERT of many rows", 0, 399,
         "INSERT INTO Sizes (Goods_No, Qty) VALUES ('B5', 1)", kEngineOwn},
        {"overflow among the last rows, one INSERT each", 0, 545, insertText("B998", "big", "12345678.00"), 8115},
    };
    for (const FailingRow& row : cases) {
        for (const bool hostTransaction : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (hostTransaction ? ", in the host's transaction" : ", no transaction"));
            const std::vector<std::string> texts = mixedTexts(row.at, row.text);
            const Outcome oneByOne = runTexts(*db, texts, false, hostTransaction, {"Sizes"});
            const Outcome batch = runTexts(*db, texts, true, hostTransaction, {"Sizes"});
            EXPECT_EQ(batch, oneByOne);
            if (row.number != kEngineOwn) {
                EXPECT_EQ(batch.number, row.number) << batch.description;
            }
        }
    }
}

// Runs SQL on the PostgreSQL server in a session of its own, behind the component's back; the
// server's error message, "" when it ran.
std::string runOnServer(const std::string& url, const char* sql) {
    PGconn* conn = PQconnectdb(url.c_str());
    PGresult* result = PQexec(conn, sql);
    const std::string message = PQresultStatus(result) == PGRES_COMMAND_OK ? "" : PQerrorMessage(conn);
    PQclear(result);
    PQfinish(conn);
    return message;
}

// PostgreSQL sends rows of one INSERT statement a hundred to an INSERT, but not into a table with
// triggers: a statement-level trigger fires once per text and a row that a BEFORE trigger skips
// leaves @@ROWCOUNT 0, as running the texts one at a time does.
TEST_P(EngineTest, BatchIntoATableWithTriggersFiresThemAsRowByRow) {
    if (db->engine() != "postgresql") GTEST_SKIP() << "the triggers are PostgreSQL's";
    ASSERT_EQ(runOnServer(schema->postgresUrl(),
                          "CREATE TABLE goods_statements (n INT); "
                          "CREATE FUNCTION goods_count() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                          "INSERT INTO goods_statements VALUES (1); RETURN NULL; END $$; "
                          "CREATE TRIGGER goods_count AFTER INSERT ON goods FOR EACH STATEMENT EXECUTE FUNCTION goods_count(); "
                          "CREATE FUNCTION goods_skip() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                          "IF NEW.name = 'skip' THEN RETURN NULL; END IF; RETURN NEW; END $$; "
                          "CREATE TRIGGER goods_skip BEFORE INSERT ON goods FOR EACH ROW EXECUTE FUNCTION goods_skip()"),
              "");
    std::vector<std::string> texts = rowsWith(199, 199, "");
    texts.push_back(insertText("B999", "skip", "1.00"));  // the last row of the second hundred
    const Outcome oneByOne = runTexts(*db, texts, false, false);
    const Outcome batch = runTexts(*db, texts, true, false);
    EXPECT_EQ(batch, oneByOne);
    EXPECT_EQ(batch.rowCount, "0");
    EXPECT_EQ(queryRows(*db, "SELECT COUNT(*) FROM goods_statements"), (Rows{{"400"}}));
}

// Rows that name a parent in the same table written by a later row: the first fails alone, and a
// batch fails at the same row (a foreign key is checked when its statement ends, so a hundred rows
// in one INSERT would all pass).
TEST_P(EngineTest, BatchIntoATableWithAForeignKeyToItselfFailsAsRowByRow) {
    if (db->engine() != "postgresql") GTEST_SKIP() << "the foreign key is PostgreSQL's";
    ASSERT_EQ(runOnServer(schema->postgresUrl(), "ALTER TABLE goods ADD COLUMN parent VARCHAR(20) REFERENCES goods (goods_no)"), "");
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 150; ++i) {
        // The first hundred each name the next (the hundredth names G1); the rest name the one before.
        const std::string parent = i < 99 ? "B" + std::to_string(i + 1) : i == 99 ? "G1" : "B" + std::to_string(i - 1);
        texts.push_back("INSERT INTO Goods (Goods_No, Name, Price, Parent) VALUES ('B" + std::to_string(i) + "', 'child', 1.25, '" +
                        parent + "')");
    }
    const Outcome oneByOne = runTexts(*db, texts, false, false);
    const Outcome batch = runTexts(*db, texts, true, false);
    EXPECT_EQ(batch, oneByOne);
    EXPECT_NE(batch.description, "");
}

// A default that reads the table through a STABLE function sees the rows written before it when
// each row is a statement of its own (not the rows before it in the same statement), and a batch
// gives the same numbers.
TEST_P(EngineTest, BatchIntoATableWithADefaultThatReadsItGivesTheRowByRowValues) {
    if (db->engine() != "postgresql") GTEST_SKIP() << "the function is PostgreSQL's";
    ASSERT_EQ(runOnServer(schema->postgresUrl(),
                          "CREATE FUNCTION goods_next() RETURNS integer LANGUAGE sql STABLE AS $$ SELECT COUNT(*)::integer FROM goods $$; "
                          "ALTER TABLE goods ADD COLUMN seq INTEGER DEFAULT goods_next()"),
              "");
    db->reconnect();  // the catalog is read again, with the new column
    const std::vector<std::string> texts = rowsWith(150, 150, "");
    const Outcome oneByOne = runTexts(*db, texts, false, true, {"Goods"});
    const Outcome batch = runTexts(*db, texts, true, true, {"Goods"});
    EXPECT_EQ(batch, oneByOne);
}

TEST_P(EngineTest, EmptyBatchDoesNothing) {
    db->executeBatch({});
    EXPECT_FALSE(db->inTransaction());
    db->beginTransaction();
    db->executeBatch({});
    EXPECT_TRUE(db->inTransaction());
    db->commitTransaction();
    EXPECT_EQ(queryRows(*db, "SELECT COUNT(*) FROM Goods"), (Rows{{"2"}}));
}

// The server ends the session while it runs the third row: the batch says the connection was lost,
// and the rows after it never ran.
TEST_P(EngineTest, LostConnectionInTheMiddleOfABatch) {
    if (!GetParam().server) GTEST_SKIP() << "an engine in the process cannot be lost";
    // Over psqlODBC a batch is one execute per text, and execute reports a session the server ended
    // as the server's own error 57P01; the lost-connection error is libpq's.
    if (db->engine() != "postgresql") GTEST_SKIP() << "the ODBC link does not tell a lost session apart";
    ASSERT_EQ(runOnServer(schema->postgresUrl(),
                          "CREATE FUNCTION goods_end_session() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                          "IF NEW.goods_no = 'B2' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
                          "RETURN NEW; END $$; "
                          "CREATE TRIGGER goods_end_session BEFORE INSERT ON goods FOR EACH ROW EXECUTE FUNCTION goods_end_session()"),
              "");

    const Error lost = errorOf([&] { db->executeBatch(rowsWith(5, 5, "")); });
    EXPECT_EQ(lost.number(), errc::kEngine);
    EXPECT_NE(lost.description().find("The connection to the PostgreSQL server was lost"), std::string::npos) << lost.description();
    EXPECT_FALSE(db->isOpen());
    db->reconnect();
    const Rows after = queryRows(*db, "SELECT Goods_No FROM Goods WHERE Goods_No IN ('B2', 'B3', 'B4')");
    EXPECT_EQ(after, Rows{});
}

}  // namespace
}  // namespace vamrules::testing
