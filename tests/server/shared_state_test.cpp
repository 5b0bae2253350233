// The shared state: one connection per host thread, replaced by Connect on any object; the lock
// hint refreshed only by Validate.Connect.
#include <gtest/gtest.h>

#include <thread>

#include "frame/shared_state.hpp"
#include "frame/statements.hpp"
#include "vamrules/compare.hpp"
#include "vamrules/error.hpp"
#include "vamrules/post.hpp"
#include "vamrules/validate.hpp"

namespace vamrules::frame {
namespace {

std::shared_ptr<Connection> databaseWithLockHint(const std::string& hint) {
    auto connection = openConnection("sqlite::memory:");
    connection->execute("CREATE TABLE SysOption (Name VARCHAR(50) NOT NULL PRIMARY KEY, Data VARCHAR(255) NULL)");
    connection->execute("INSERT INTO SysOption (Name, Data) VALUES ('SelectLockTypeByMain', '" + hint + "')");
    return connection;
}

std::string optionText(const std::shared_ptr<Connection>& connection) {
    return connection->query("SELECT Data FROM SysOption").value("Data").toText();
}

class SharedState : public ::testing::Test {
protected:
    void TearDown() override {
        SetSharedConnection(nullptr);
        SetMainLockHint("");
    }
};

TEST_F(SharedState, ConnectOnAnyObjectReplacesTheConnectionOfEveryObject) {
    const auto first = databaseWithLockHint("WITH (NOLOCK)");
    const auto second = databaseWithLockHint("WITH (READPAST)");

    Validate validate;
    Compare compare;
    Post post;
    validate.Connect(first);
    EXPECT_EQ(SharedConnection(), first);
    EXPECT_EQ(MainLockHint(), "WITH (NOLOCK)");

    compare.Connect(second);
    EXPECT_EQ(SharedConnection(), second) << "every object now uses the second connection";
    EXPECT_EQ(MainLockHint(), "WITH (NOLOCK)") << "only Validate.Connect reads the hint";
    EXPECT_EQ(optionText(SharedConnection()), "WITH (READPAST)");

    post.Connect(first);
    validate.Connect(second);
    EXPECT_EQ(MainLockHint(), "WITH (READPAST)");
}

TEST_F(SharedState, ConnectOnPostLeavesTheHintEmpty) {
    Post post;
    post.Connect(databaseWithLockHint("WITH (NOLOCK)"));
    EXPECT_EQ(MainLockHint(), "");
}

TEST_F(SharedState, ValidateConnectFailsWhenTheOptionCannotBeRead) {
    Validate validate;
    EXPECT_THROW(validate.Connect(openConnection("sqlite::memory:")), Error) << "no SysOption table";
}

TEST_F(SharedState, EachThreadHasItsOwnConnection) {
    const auto mainConnection = databaseWithLockHint("main");
    Validate onMain;
    onMain.Connect(mainConnection);

    std::string seenOnWorker;
    bool workerStartedWithout = false;
    std::thread worker([&] {
        workerStartedWithout = !HasSharedConnection() && MainLockHint().empty();
        Validate onWorker;
        onWorker.Connect(databaseWithLockHint("worker"));
        seenOnWorker = optionText(SharedConnection()) + "/" + MainLockHint();
    });
    worker.join();

    EXPECT_TRUE(workerStartedWithout);
    EXPECT_EQ(seenOnWorker, "worker/worker");
    EXPECT_EQ(SharedConnection(), mainConnection);
    EXPECT_EQ(MainLockHint(), "main");
}

TEST_F(SharedState, ObjectsStartWithTheirInitialSettings) {
    EXPECT_EQ(Compare().CompareType(), CompareTypeEnum::NotEqual);
    EXPECT_EQ(Post().Zone(), "000");
    EXPECT_EQ(Post().Operator(), "");
    EXPECT_FALSE(HasSharedConnection()) << "creating objects touches no connection";
}

}  // namespace
}  // namespace vamrules::frame
