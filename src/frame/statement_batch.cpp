// See statement_batch.hpp.
#include "frame/statement_batch.hpp"

#include <utility>

#include "frame/shared_state.hpp"

namespace vamrules::frame {
namespace {

// Statements per batch: past a few hundred the round trips saved are few and the texts held grow.
constexpr std::size_t kStatementsPerBatch = 500;

}  // namespace

void StatementBatch::add(std::string statement) {
    statements_.push_back(std::move(statement));
    if (statements_.size() == kStatementsPerBatch) flush();
}

void StatementBatch::flush() {
    if (statements_.empty()) return;
    const std::vector<std::string> sending = std::move(statements_);
    statements_.clear();  // a failure leaves nothing to send again
    SharedConnection()->executeBatch(sending);
}

void StatementBatch::fill(const std::function<void()>& adding) {
    try {
        adding();
    } catch (...) {
        flush();
        throw;
    }
    flush();
}

}  // namespace vamrules::frame
