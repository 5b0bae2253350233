// vamrules sql: JSON output per result set, the error object and the exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class SqlCommand : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("vamrules-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        database = "sqlite:" + (folder / "shop.db").string();
        std::filesystem::remove(folder / "shop.db");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Runs `vamrules sql` with the arguments (each quoted for the shell).
    Outcome sql(const std::vector<std::string>& arguments) {
        std::string command = std::string(VAMRULES_CLI) + " sql";
        for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
        command += " >" + shellQuoted((folder / "out").string()) + " 2>" + shellQuoted((folder / "err").string());
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(folder / "out"), slurp(folder / "err")};
    }

    // A database file with one table, made through the command itself.
    void createShop() {
        std::ofstream(folder / "shop.db");  // an empty file is an empty SQLite database
        const Outcome created = sql({"--db", database,
                                 "CREATE TABLE Goods (Goods_No VARCHAR(20) NOT NULL PRIMARY KEY, Name NVARCHAR(20) NULL, "
                                 "Price NUMERIC(9,2) NULL, Qty INT NULL)\n"
                                 "INSERT INTO Goods VALUES ('G1', N'外套', 0.10, 40)\n"
                                 "INSERT INTO Goods VALUES ('G2', NULL, 40.0, NULL)"});
        ASSERT_EQ(created.status, 0) << created.out << created.err;
        ASSERT_EQ(created.out, "{\"results\":[],\"error\":null,\"rolledBack\":false}\n");
    }

    std::filesystem::path folder;
    std::string database;
};

TEST_F(SqlCommand, PrintsOneEntryPerResultSetWithExactNumbers) {
    createShop();
    const Outcome run = sql({"--db", database,
                         "SELECT Goods_No, Name, Price, Qty FROM Goods ORDER BY Goods_No\n"
                         "UPDATE Goods SET Qty = 1\n"
                         "SELECT Price * 100 AS P100 FROM Goods WHERE Goods_No = 'G2'"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"results\":["
              "{\"columns\":[\"Goods_No\",\"Name\",\"Price\",\"Qty\"],"
              "\"rows\":[[\"G1\",\"外套\",0.10,40],[\"G2\",null,40.00,null]]},"
              "{\"columns\":[\"P100\"],\"rows\":[[4000.00]]}"
              "],\"error\":null,\"rolledBack\":false}\n");
}

TEST_F(SqlCommand, ReadsStatementsFromAFile) {
    createShop();
    std::ofstream(folder / "query.sql") << "\xEF\xBB\xBFSELECT COUNT(*) AS N FROM Goods";
    const Outcome run = sql({"--db", database, "--file", (folder / "query.sql").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"results\":[{\"columns\":[\"N\"],\"rows\":[[2]]}],\"error\":null,\"rolledBack\":false}\n");
}

TEST_F(SqlCommand, AFailingStatementStopsTheRunAndExitsWith1) {
    createShop();
    const Outcome run = sql({"--db", database,
                         "SELECT COUNT(*) AS N FROM Goods\n"
                         "INSERT INTO Goods (Goods_No) VALUES ('G1')\n"
                         "INSERT INTO Goods (Goods_No) VALUES ('G3')"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out,
              "{\"results\":[{\"columns\":[\"N\"],\"rows\":[[2]]}],"
              "\"error\":{\"number\":1555,\"description\":\"UNIQUE constraint failed: Goods.Goods_No\","
              "\"source\":\"SQLite\"},\"rolledBack\":false}\n");
    const Outcome after = sql({"--db", database, "SELECT COUNT(*) AS N FROM Goods"});
    EXPECT_EQ(after.out, "{\"results\":[{\"columns\":[\"N\"],\"rows\":[[2]]}],\"error\":null,\"rolledBack\":false}\n");  // G3 never ran
}

TEST_F(SqlCommand, TextTheAdapterCannotReadRunsNothing) {
    createShop();
    const Outcome run = sql({"--db", database, "DELETE FROM Goods\nSELECT FROM WHERE"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.out.starts_with("{\"results\":[],\"error\":{\"number\":-2147217900,")) << run.out;
    const Outcome after = sql({"--db", database, "SELECT COUNT(*) AS N FROM Goods"});
    EXPECT_EQ(after.out, "{\"results\":[{\"columns\":[\"N\"],\"rows\":[[2]]}],\"error\":null,\"rolledBack\":false}\n");
}

// A long file of alike rows is checked as a whole too: a fault in its last line stops it before
// its first row, and the error names that line as the parser counts it.
TEST_F(SqlCommand, AFaultInTheLastOfManyRowsRunsNone) {
    createShop();
    {
        std::ofstream rows(folder / "rows.sql");
        for (int i = 0; i < 2000; ++i) rows << "INSERT INTO Goods (Goods_No, Price, Qty) VALUES ('R" << i << "', " << i << ".5, " << i << ")\n";
        rows << "INSERT INTO Goods (Goods_No, Price, Qty) VALUES ('R2000', 1.5,)\n";
    }
    const Outcome run = sql({"--db", database, "--file", (folder / "rows.sql").string()});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.out.starts_with("{\"results\":[],\"error\":{\"number\":-2147217900,")) << run.out;
    EXPECT_NE(run.out.find("line 2001"), std::string::npos) << run.out;
    const Outcome after = sql({"--db", database, "SELECT COUNT(*) AS N FROM Goods"});
    EXPECT_EQ(after.out, "{\"results\":[{\"columns\":[\"N\"],\"rows\":[[2]]}],\"error\":null,\"rolledBack\":false}\n");
}

// T-SQL scripts written for the server carry their own transactions: they run on the connection,
// nested as the server nests them, and one left open by a failure or by the end of the text is
// rolled back and said so.
TEST_F(SqlCommand, TransactionStatementsRunOnTheConnection) {
    createShop();
    struct Case {
        std::string text;
        int status;
        bool rolledBack;
        int goodsAfter;
    };
    const Case cases[] = {
        {"BEGIN TRANSACTION\nDELETE FROM Goods WHERE Goods_No = 'G2'\nCOMMIT TRANSACTION", 0, false, 1},
        {"begin tran\nINSERT INTO Goods (Goods_No) VALUES ('G3');\nrollback", 0, false, 1},
        {"BEGIN TRAN outer_work\nBEGIN TRAN\nINSERT INTO Goods (Goods_No) VALUES ('G4')\nCOMMIT\nROLLBACK TRAN outer_work", 0, false, 1},
        {"BEGIN TRAN\nINSERT INTO Goods (Goods_No) VALUES ('G5')\nINSERT INTO Goods (Goods_No) VALUES ('G1')\nCOMMIT TRAN", 1, true, 1},
        {"BEGIN TRANSACTION\nINSERT INTO Goods (Goods_No) VALUES ('G6')", 0, true, 1},
        {"BEGIN TRAN\nINSERT INTO Goods (Goods_No) VALUES ('G7')\nCOMMIT WORK", 0, false, 2},
        {"COMMIT", 1, false, 2},
    };
    for (const Case& c : cases) {
        const Outcome run = sql({"--db", database, c.text});
        EXPECT_EQ(run.status, c.status) << c.text << "\n" << run.out << run.err;
        EXPECT_TRUE(run.out.ends_with(std::string(",\"rolledBack\":") + (c.rolledBack ? "true" : "false") + "}\n")) << c.text << "\n" << run.out;
        const Outcome count = sql({"--db", database, "SELECT COUNT(*) AS N FROM Goods"});
        EXPECT_NE(count.out.find("[[" + std::to_string(c.goodsAfter) + "]]"), std::string::npos) << c.text << "\n" << count.out;
    }
    const Outcome unmatched = sql({"--db", database, "ROLLBACK TRANSACTION"});
    EXPECT_NE(unmatched.out.find("\"number\":3903"), std::string::npos) << unmatched.out;
}

TEST_F(SqlCommand, ExitsWith2WhenTheCallCannotBeMade) {
    const std::string missingFile = (folder / "missing.sql").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {{"--db", "mysql://host/shop", "SELECT 1"}, "mysql"},
        {{"--db", database, "SELECT 1"}, "does not exist"},
        {{"--db", "sqlite::memory:", "--file", missingFile}, missingFile},
        {{"--db", "sqlite::memory:"}, "TEXT"},
        {{"SELECT 1"}, "--db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const Outcome run = sql(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "shop.db"));
}

}  // namespace
