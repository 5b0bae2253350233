// See batched_insert.hpp.
#include "frame/batched_insert.hpp"

#include <utility>


namespace vamrules::frame {

BatchedInsert::BatchedInsert(std::string head, std::size_t rowsPerStatement)
    : head_(std::move(head)), rowsPerStatement_(rowsPerStatement) {}

void BatchedInsert::add(std::string_view values) {
    rows_ += pending_ == 0 ? "(" : ",(";
    rows_ += values;
    rows_ += ')';
    if (++pending_ == rowsPerStatement_) endStatement();
}

void BatchedInsert::flush() {
    endStatement();
    statements_.flush();
}

void BatchedInsert::fill(const std::function<void()>& adding) {
    // A failing `adding` never reaches endStatement: its unfinished statement is dropped, and the
    // batch sends the statements already full before the failure goes on.
    statements_.fill([&] {
        adding();
        endStatement();
    });
}

void BatchedInsert::endStatement() {
    if (pending_ == 0) return;
    statements_.add(head_ + rows_);
    rows_.clear();
    pending_ = 0;
}

}  // namespace vamrules::frame
