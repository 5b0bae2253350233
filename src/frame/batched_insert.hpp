// Rows written several to an INSERT on the shared connection: a statement per row costs a
// translation and, on a server, a round trip each. The rows go in the order they are added, and
// the statements go to the connection as a batch (statement_batch.hpp).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "frame/statement_batch.hpp"

namespace vamrules::frame {

class BatchedInsert {
public:
    // `head` is the statement up to its rows ("INSERT INTO T (A,B) VALUES "); at most
    // `rowsPerStatement` rows go in one statement.
    BatchedInsert(std::string head, std::size_t rowsPerStatement);

    // One row: its values as SQL text, without the parentheses. A full statement joins the batch.
    void add(std::string_view values);
    // Sends the rows not sent yet; call it after the last row.
    void flush();
    // Runs `adding`, which adds the rows, then flush(). When `adding` fails, the statements already
    // full are sent before its failure goes on, as they would have been; the rows of the statement
    // not yet full are not.
    void fill(const std::function<void()>& adding);

private:
    void endStatement();  // the rows so far become one statement of the batch

    StatementBatch statements_;
    std::string head_;
    std::size_t rowsPerStatement_;
    std::string rows_;
    std::size_t pending_ = 0;
};

}  // namespace vamrules::frame
