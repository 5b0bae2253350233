// Fails every statement of a writing member in turn. A first run without a fault counts the
// statements the member sends (N); then the member runs N more times, statement k = 1..N failing.
// Each run sits inside a host transaction that is rolled back afterwards. A run survives when the
// member reported the failure in its own style and the database, dumped after the rollback, is the
// database dumped before the sweep: same tables, same rows, no scratch table left. Each sweep
// prints one summary line,
// "fault sweep: <member> [(<situation>)] on <engine>: N statements, S of N failures survived"
// [", D of them scratch-table drops it ignores"].
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/headless_presenter.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/variant.hpp"

namespace vamrules::testing {

// How a member tells its caller that a statement failed.
enum class FailureStyle {
    Passes,      // no handler of its own: the engine's Error as it arose (inner routines may add to its source)
    Raises,      // the engine's Error, its source chain ending with the member's name and step, in either form
    MessageBox,  // False, after one critical message box that begins with `message`
    EmptyText,   // the empty text, and no message box
};

struct WritingMember {
    std::string name;  // as the member names itself in an error's source chain
    FailureStyle style;
    std::function<Variant()> call;  // calls the member once, on fresh host inputs; its result
    // Makes the host's inputs that need the database, through the shared connection, before the
    // statements start to count (a record set the host opens).
    std::function<void()> hostInputs = {};
    std::string message = {};       // FailureStyle::MessageBox: the text the box begins with
    std::string situation = {};     // what the call does, for the summary when a member is swept twice
    // The member drops its scratch tables once its answer is known and ignores a drop that fails
    // (the table then lives until the connection ends): such a failure must leave its answer as it was.
    bool ignoresFailedDrops = false;
};

struct SweepResult {
    int statements = 0;    // N
    int survived = 0;      // of the N failures
    int ignoredDrops = 0;  // of those survived, failed drops the member ignored by design
};

// `db` is the real connection, holding the data the member works on, committed. The member reaches
// the database through the thread's shared connection, which the sweep points at its failing
// wrapper while it runs. `presenter` records the message boxes (MessageBox members).
SweepResult sweepFaults(const std::shared_ptr<Connection>& db, const WritingMember& member,
                        const std::shared_ptr<ui::HeadlessPresenter>& presenter = nullptr);

}  // namespace vamrules::testing
