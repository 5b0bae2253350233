// Two sessions of the PostgreSQL server posting at once, each in a host transaction. A posting
// numbers its stock records after the greatest code it can see, so a second posting that read the
// greatest code before the first committed writes the same codes: the server makes it wait for
// the first and then refuses it with a duplicate-key error. Rolled back, it has written nothing,
// and run again it posts after the first. Nothing is lost and no code is used twice.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "frame/shared_state.hpp"
#include "sqlite/engine_test.hpp"
#include "vamrules/post.hpp"
#include "workload.hpp"

namespace vamrules::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;
const Workload kFirst{'E', "W01", 1}, kSecond{'F', "W01", 1};  // bills XPE1 and XPF1

// Sessions of the server waiting for a lock another holds.
int WaitingSessions(const std::string& url) {
    PGconn* conn = PQconnectdb(url.c_str());
    PGresult* result = PQexec(conn, "SELECT count(*) FROM pg_locks WHERE NOT granted");
    const int waiting = PQresultStatus(result) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(result, 0, 0)) : -1;
    PQclear(result);
    PQfinish(conn);
    return waiting;
}

// The suite's PostgreSQL engine reached through libpq (the same server is also reached through ODBC).
Engine postgresEngine() {
    for (const Engine& engine : testEngines()) {
        if (engine.name == "Postgres") return engine;
    }
    throw std::logic_error("the engine suite lists no Postgres engine");
}

class ServerPostingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        openSampleDatabase(postgresEngine(), "server-postings", 4, folder, schema, first);
        if (IsSkipped() || HasFatalFailure()) return;
        for (const Workload& work : {kFirst, kSecond}) SeedWorkload(*first, work);
        second = openConnection(schema->url(), {});
    }
    void TearDown() override {
        frame::SetSharedConnection(nullptr);
        if (second) second->close();
        if (first) first->close();
        schema.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::unique_ptr<PostgresTestSchema> schema;
    std::shared_ptr<Connection> first;
    std::shared_ptr<Connection> second;
};

TEST_F(ServerPostingsTest, SecondPostingOnTheSameCodesIsRefusedWholeAndPostsWhenRunAgain) {
    const std::string before = queryRows(*first, "SELECT MAX(StockCode) FROM Stock").at(0).at(0);
    Post post;
    post.Connect(first);
    first->beginTransaction();
    ASSERT_TRUE(post.PostBill(zelPostEnum::zelPostWareOut, "XPE1"));  // its stock codes not yet committed

    std::string refusal;
    bool postedAgain = false;
    std::thread secondSession([&] {
        Post other;
        other.Connect(second);
        second->beginTransaction();
        try {
            other.PostBill(zelPostEnum::zelPostWareOut, "XPF1");
            second->commitTransaction();
        } catch (const Error& error) {
            refusal = error.description();
            second->rollbackTransaction();
            postedAgain = other.PostBill(zelPostEnum::zelPostWareOut, "XPF1");
        }
        frame::SetSharedConnection(nullptr);
    });
    // Commit only once the second session waits on the first one's codes.
    for (int poll = 0; poll < 600 && WaitingSessions(schema->url()) == 0; ++poll)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    first->commitTransaction();
    secondSession.join();

    EXPECT_NE(refusal.find("duplicate key"), std::string::npos) << refusal;
    EXPECT_TRUE(postedAgain);
    EXPECT_EQ(queryRows(*first, "SELECT DeliveryID, CAST(Posted AS INT) FROM Delivery WHERE DeliveryID IN ('XPE1', 'XPF1') "
                                "ORDER BY DeliveryID"),
              (Rows{{"XPE1", "1"}, {"XPF1", "1"}}));
    // Each delivery's one goods line (S1 1, S2 1) became one stock record of its own.
    EXPECT_EQ(queryRows(*first, "SELECT A.Warehouse_No, A.Quantity, B.S1, B.S2 FROM Stock A INNER JOIN StockDetail B "
                                "ON A.StockCode = B.StockCode WHERE A.StockCode > '" + before + "' ORDER BY A.StockCode"),
              (Rows{{"W01", "-2", "-1", "-1"}, {"W01", "-2", "-1", "-1"}}));
}

}  // namespace
}  // namespace vamrules::testing
