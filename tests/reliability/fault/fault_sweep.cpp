// The fault sweep of fault_sweep.hpp; its findings are GoogleTest failures naming member and k.
#include "fault_sweep.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "database_dump.hpp"
#include "faulty_connection.hpp"
#include "frame/shared_state.hpp"
#include "vamrules/error.hpp"

namespace vamrules::testing {
namespace {

// What one call did: its result, or the Error it raised.
struct Outcome {
    // sweepFaults calls a member once with no fault, to learn how many statements it sends and
    // what it answers. It then calls it once more per statement, with a FaultyConnection failing
    // just that statement, each call inside a transaction that is rolled back. callOnce turns each
    // call into an Outcome and wrongReport checks it against the member's FailureStyle.
    // changedAnswer judges members that ignore a failed scratch-table drop, and dumpDatabase
    // before and after each call shows whether anything was left behind. SharedConnectionSwap
    // routes the thread's shared connection through the wrapper for the whole sweep.
    Variant result;
    std::optional<Error> error;
    std::string otherFailure;  // a failure that is not an Error
};

Outcome callOnce(const WritingMember& member) {
    Outcome outcome;
    try {
        // Error is caught before std::exception, so an Error lands in error even if it derives
        // from it. Anything else is recorded, so the sweep goes on to the next k.
        outcome.result = member.call();
    } catch (const Error& error) {
        outcome.error = error;
    } catch (const std::exception& e) {
        outcome.otherFailure = e.what();
    } catch (...) {
        outcome.otherFailure = "an exception of unknown type";
    }
    return outcome;
}

std::string describe(const Outcome& outcome) {
    // Text for failure messages: the Error's three parts, a non-Error exception, or the result,
    // with Empty told apart from quoted text.
    if (outcome.error) return "Error " + std::to_string(outcome.error->number()) + " \"" + outcome.error->description() +
                              "\" from \"" + outcome.error->source() + "\"";
    if (!outcome.otherFailure.empty()) return "non-Error exception: " + outcome.otherFailure;
    return "result " + (outcome.result.isEmpty() ? std::string("Empty") : "\"" + outcome.result.toText() + "\"");
}

bool reportsSuccess(const WritingMember& member, const Outcome& outcome) {
    // Any exception means failure. For Passes and Raises, returning at all is success; MessageBox
    // needs True, and EmptyText needs a non-empty table name.
    if (outcome.error || !outcome.otherFailure.empty()) return false;
    switch (member.style) {
        case FailureStyle::Passes:
        case FailureStyle::Raises: return true;
        case FailureStyle::MessageBox: return outcome.result == Variant(true);
        case FailureStyle::EmptyText: return !outcome.result.toText().empty();
    }
    return false;
}

// "" when the outcome is the member's report of `fault`; otherwise what is wrong with it.
std::string wrongReport(const WritingMember& member, const Outcome& outcome, const Error& fault,
                        const std::vector<ui::HeadlessPresenter::ShownMessage>& newMessages) {
    const auto raisedFault = [&]() -> std::string {
        // Number and description must be the engine's; the source is checked per style.
        if (!outcome.error) return "the member did not raise the failure";
        if (outcome.error->number() != fault.number() || outcome.error->description() != fault.description())
            return "the member raised another error than the engine's";
        return {};
    };
    switch (member.style) {
        case FailureStyle::Passes:
            if (std::string wrong = raisedFault(); !wrong.empty()) return wrong;
            // The chain must start with the engine's own source.
            if (!outcome.error->source().starts_with(fault.source())) return "the source chain lost the engine's source";
            return {};
        case FailureStyle::Raises: {
            if (std::string wrong = raisedFault(); !wrong.empty()) return wrong;
            const std::string& chain = outcome.error->source();
            // Re-raised: "<inner> --> Name[step]"; second form: "[step][Name]<inner>".
            const std::regex named("(.* --> " + member.name + "\\[[1-9][0-9]*\\])|(\\[[1-9][0-9]*\\]\\[" + member.name + "\\].*)");
            // The engine's own source may be gone from the chain: a routine may replace it (GetPostData does).
            if (!std::regex_match(chain, named)) return "the source chain does not end with the member and its step";
            return {};
        }
        case FailureStyle::MessageBox: {
            if (outcome.error || !outcome.otherFailure.empty()) return "the member raised instead of showing a message";
            // A MessageBox member answers False and shows exactly one new box with the fixed
            // title. Its text must start with the member's message and hold the engine's
            // description.
            if (outcome.result != Variant(false)) return "the member did not answer False";
            if (newMessages.size() != 1) return std::to_string(newMessages.size()) + " message boxes instead of one";
            const ui::MessageBox& box = newMessages.front().box;
            if (box.title != "错误" || !box.text.starts_with(member.message) || box.text.find(fault.description()) == std::string::npos)
                return "the message box is not the member's error message: \"" + box.title + "\" \"" + box.text + "\"";
            return {};
        }
        case FailureStyle::EmptyText:
            if (outcome.error || !outcome.otherFailure.empty()) return "the member raised instead of answering the empty text";
            if (!outcome.result.toText().empty()) return "the member answered a table name after a failure";
            if (!newMessages.empty()) return "the member showed a message box";
            return {};
    }
    return "unknown failure style";
}

// "" when a failure the member ignores left its answer as without a fault, and showed nothing.
std::string changedAnswer(const WritingMember& member, const Outcome& outcome, const Variant& answer,
                          const std::vector<ui::HeadlessPresenter::ShownMessage>& newMessages) {
    // The answer must be a success equal to the fault-free answer from k = 0.
    if (!reportsSuccess(member, outcome) || outcome.result != answer) return "an ignored drop changed the member's answer";
    if (!newMessages.empty()) return "an ignored drop showed a message box";
    return {};
}

// Points the thread's shared connection at the wrapper for the life of the object.
class SharedConnectionSwap {
public:
    explicit SharedConnectionSwap(std::shared_ptr<Connection> wrapper)
        : previous_(frame::HasSharedConnection() ? frame::SharedConnection() : nullptr) {
        frame::SetSharedConnection(std::move(wrapper));
    }
    ~SharedConnectionSwap() { frame::SetSharedConnection(previous_); }

private:
    std::shared_ptr<Connection> previous_;
};

}  // namespace

SweepResult sweepFaults(const std::shared_ptr<Connection>& db, const WritingMember& member,
                        const std::shared_ptr<ui::HeadlessPresenter>& presenter) {
    const std::string title = member.name + (member.situation.empty() ? "" : " (" + member.situation + ")") + " on " + db->engine();
    SCOPED_TRACE(title);
    const auto wrapper = std::make_shared<FaultyConnection>(db);
    const SharedConnectionSwap swap(wrapper);
    const DatabaseDump before = dumpDatabase(*db);

    // k = 0: no fault; the member succeeds and tells how many statements it sends.
    SweepResult result;
    Variant answer;  // without a fault
    // result.statements is set at k = 0, so a member that sends 7 statements is then called for k
    // = 1 to 7, each call failing one statement.
    for (int k = 0; k <= result.statements; ++k) {
        wrapper->failAt(k);
        // Messages already shown are counted first, so only this call's new ones are judged.
        const std::size_t shown = presenter ? presenter->messages().size() : 0;
        db->beginTransaction();
        if (member.hostInputs) {
            // Host inputs are built with no fault, then the fault for k is armed again, so only
            // the member's own statements are failed.
            wrapper->failAt(0);
            member.hostInputs();
            wrapper->failAt(k);
        }
        const Outcome outcome = callOnce(member);
        const int sent = wrapper->statementsSent();
        // The rollback comes before the dump, so the check is that it leaves nothing changed,
        // scratch tables included.
        db->rollbackTransaction();
        std::vector<ui::HeadlessPresenter::ShownMessage> newMessages;
        if (presenter) newMessages.assign(presenter->messages().begin() + shown, presenter->messages().end());

        const std::string changed = differenceBetween(before, dumpDatabase(*db));
        EXPECT_EQ(changed, "") << "failing statement " << k << " of " << result.statements;
        if (k == 0) {
            result.statements = sent;
            answer = outcome.result;
            EXPECT_TRUE(reportsSuccess(member, outcome)) << "without a fault: " << describe(outcome);
            EXPECT_GT(sent, 0) << "the member sent no statement";
            continue;
        }
        // A member may send fewer statements than at k = 0. Then no fault fired, and this k is
        // reported instead of judged.
        if (!wrapper->faultRaised()) {
            ADD_FAILURE() << "failing statement " << k << ": the member sent only " << sent
                          << " statements this time: " << describe(outcome);
            continue;
        }
        // A failed drop is either reported like any failure or, for a member that ignores it, leaves the answer.
        std::string wrong = wrongReport(member, outcome, wrapper->fault(), newMessages);
        // A wrong report counts as an ignored drop only for members that ignore failed drops, and
        // only when the failed statement is a p_DropTable call; changedAnswer then judges it
        // instead.
        const bool ignoredDrop = !wrong.empty() && member.ignoresFailedDrops &&
                                 wrapper->failedStatement().starts_with("p_DropTable ");
        if (ignoredDrop) wrong = changedAnswer(member, outcome, answer, newMessages);
        EXPECT_EQ(wrong, "") << "failing statement " << k << " of " << result.statements << " (" << wrapper->failedStatement()
                             << "): " << describe(outcome);
        // survived counts each k whose report was right and whose database was unchanged.
        if (!wrong.empty() || !changed.empty()) continue;
        ++result.survived;
        if (ignoredDrop) ++result.ignoredDrops;
    }
    // One summary line per sweep goes to standard output beside the test results.
    std::cout << "fault sweep: " << title << ": " << result.statements << " statements, "
              << result.survived << " of " << result.statements << " failures survived";
    if (result.ignoredDrops > 0) std::cout << ", " << result.ignoredDrops << " of them scratch-table drops it ignores";
    std::cout << std::endl;
    return result;
}

}  // namespace vamrules::testing
