// The pending error of each thread and the shared routines of the error convention. Handlers nest
// (a message-style member whose clean-up fails inside its own handler), so the pending errors are
// a stack per thread and the innermost one counts.
#include "frame/errors.hpp"

#include <vector>

#include "frame/shared_state.hpp"
#include "ui/presenter.hpp"

namespace vamrules::frame {
namespace {

std::vector<const PendingError*>& pendingStack() {
    thread_local std::vector<const PendingError*> stack;
    return stack;
}

const PendingError& requirePending(std::string_view routine) {
    const PendingError* pending = CurrentPendingError();
    if (!pending) {
        throw Error(errc::kInvalidArgument, std::string(routine) + " was called with no error being handled", "vamrules");
    }
    return *pending;
}

}  // namespace

const PendingError* CurrentPendingError() {
    const auto& stack = pendingStack();
    return stack.empty() ? nullptr : stack.back();
}

Error CurrentExceptionAsError() {
    try {
        throw;
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& error) {
        return Error(errc::kEngine, error.what(), "vamrules");
    } catch (...) {
        return Error(errc::kEngine, "Unknown failure", "vamrules");
    }
}

HandlingError::HandlingError(int step) : pending_{CurrentExceptionAsError(), step} { pendingStack().push_back(&pending_); }

HandlingError::~HandlingError() { pendingStack().pop_back(); }

std::string ErrorSourceText(std::string_view method) {
    const PendingError& pending = requirePending("ErrorSourceText");
    return pending.error.source() + " --> " + std::string(method) + "[" + std::to_string(pending.step) + "]";
}

void RaiseWithSource(std::string_view method) {
    Error raised = requirePending("RaiseWithSource").error;
    raised.setSource(ErrorSourceText(method));
    throw raised;
}

void RaiseWithSourceSecondForm(std::string_view name) {
    const PendingError& pending = requirePending("RaiseWithSourceSecondForm");
    Error raised = pending.error;
    raised.setSource("[" + std::to_string(pending.step) + "][" + std::string(name) + "]" + pending.error.source());
    throw raised;
}

bool ShowErrorMessage(std::string_view text, std::string_view title) {
    const PendingError* pending = CurrentPendingError();
    if (!pending) return false;
    const std::string message = std::string(text) + "\r\n\r\n" +
                                "错误源:" + pending->error.source() + "\r\n" +
                                "错误行号:" + std::to_string(pending->step) + "\r\n" +
                                "错误编号:" + std::to_string(pending->error.number()) + "\r\n" +
                                "错误描述:" + pending->error.description();
    CurrentPresenter().showMessage({std::string(title), message, ui::Icon::Critical, ui::Buttons::Ok});
    return true;
}

}  // namespace vamrules::frame
