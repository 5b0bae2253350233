// The sweep itself, on the engine suite's small Goods table: it counts what a member sends (a batch
// record set's write-backs included) and it notices the faults it is there to find, a failure
// reported as success and a change that a rollback cannot take back.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "fault_sweep.hpp"
#include "frame/shared_state.hpp"
#include "frame/statements.hpp"
#include "sqlite/engine_test.hpp"

namespace vamrules::testing {
namespace {

class FaultSweepTest : public EngineTest {
protected:
    // The sweep's own findings, caught instead of failing this test.
    std::vector<std::string> findingsOf(const WritingMember& member, SweepResult& result) {
        ::testing::TestPartResultArray findings;
        {
            ::testing::ScopedFakeTestPartResultReporter catcher(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &findings);
            result = sweepFaults(db, member);
        }
        std::vector<std::string> messages;
        for (int i = 0; i < findings.size(); ++i) messages.push_back(findings.GetTestPartResult(i).message());
        return messages;
    }
};

void run(std::string_view tsql) { frame::SharedConnection()->execute(tsql); }

TEST_P(FaultSweepTest, CountsEveryStatementAndFindsWhatGoesWrong) {
    struct Case {
        const char* what;
        WritingMember member;
        int statements;
        int survived;
        const char* finding;  // part of every finding, or nullptr for none
    };
    Recordset batch;
    const Case cases[] = {
        {"a clean member: a statement, a query, a batch of a deletion and an insertion",
         {"Clean", FailureStyle::Passes, [&] {
              run("UPDATE Goods SET Price = 1 WHERE Goods_No = 'G1'");
              frame::SharedConnection()->query("SELECT COUNT(*) FROM Goods");
              batch.moveFirst();
              batch.deleteCurrent();
              batch.addNew();
              batch.setValue("Goods_No", Variant("G9"));
              batch.update();
              batch.updateBatch();
              return Variant(true);
          }, [&] { batch = frame::Open("Goods", CursorType::Static, LockType::BatchOptimistic); }},
         4, 4, nullptr},
        {"a member that reports success after its failure",
         {"Swallowing", FailureStyle::Raises, [] {
              try {
                  run("DELETE FROM Goods WHERE Goods_No = 'G2'");
              } catch (const Error&) {
              }
              return Variant(true);
          }},
         1, 0, "the member did not raise the failure"},
        {"a member that commits half-way",
         {"Committing", FailureStyle::Passes, [] {
              run("DELETE FROM Goods WHERE Goods_No = 'G2'");
              frame::SharedConnection()->commitTransaction();
              frame::SharedConnection()->beginTransaction();
              run("UPDATE Goods SET Price = 2 WHERE Goods_No = 'G1'");
              return Variant(true);
          }},
         2, 0, "table Goods changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SweepResult result;
        const std::vector<std::string> findings = findingsOf(c.member, result);
        EXPECT_EQ(result.statements, c.statements);
        EXPECT_EQ(result.survived, c.survived);
        if (!c.finding) {
            EXPECT_TRUE(findings.empty()) << findings.front();
            continue;
        }
        ASSERT_FALSE(findings.empty());
        for (const std::string& finding : findings) EXPECT_NE(finding.find(c.finding), std::string::npos) << finding;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FaultSweepTest, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
