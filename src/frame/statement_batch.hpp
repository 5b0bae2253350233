// Statements the business code sends for their effect only (a bill's rows, one INSERT each), handed
// to the shared connection's executeBatch a few hundred at a time: on a server they then cost a
// round trip per batch instead of one each. A failing statement throws its own error from add() or
// flush(), the statements after it are not sent, and those before it stay as Run would leave them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vamrules::frame {

class StatementBatch {
public:
    // Keeps the statement; sends the batch when it is full.
    void add(std::string statement);
    // Sends the statements not sent yet; call it after the last one.
    void flush();
    // Runs `adding`, which adds the statements, then flush(). When `adding` fails, the statements it
    // added are sent before its failure goes on, as each would have run when it was made (a
    // statement that fails to send is the error then).
    void fill(const std::function<void()>& adding);

private:
    std::vector<std::string> statements_;
};

}  // namespace vamrules::frame
