// An engine's table of function spellings: for each function the typing knows (typing.cpp), how
// the engine writes a call of it. The walker has checked the call's arguments and typed its result
// before it asks; a spelling only writes text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tsql/typing.hpp"

namespace vamrules::tsql {

template <class EnginePrinter>
struct FunctionCall {
    EnginePrinter& printer;
    const Expr& expr;
    std::vector<Typed>& args;
    const SqlType& result;  // as the typing decided

    // An aggregate's call: `open`, its argument (* for COUNT(*), else the value, after DISTINCT
    // when the call has it), then `close`.
    std::string aggregate(std::string_view open, std::string_view close) const {
        const std::string_view distinct = !expr.star && expr.distinct ? "DISTINCT " : "";
        const std::string_view argument = expr.star ? std::string_view("*") : std::string_view(args[0].sql);
        std::string text;
        text.reserve(open.size() + distinct.size() + argument.size() + close.size());
        text.append(open).append(distinct).append(argument).append(close);
        return text;
    }
};

template <class Call>
struct FunctionSpelling {
    std::string_view name;  // in upper case
    std::string (*print)(const Call&);
};

// An engine's spellings by the typing's function number (functionNumber), null where the engine
// has none: built once, when the program starts, so that printing a call looks up no name again.
template <class Rule, std::size_t N>
std::array<const Rule*, kFunctionCount> spellingsByNumber(const std::array<Rule, N>& rules) {
    std::array<const Rule*, kFunctionCount> byNumber{};
    for (const Rule& rule : rules) {
        if (const FunctionSignature* signature = findFunction(rule.name)) byNumber[functionNumber(*signature)] = &rule;
    }
    return byNumber;
}


}  // namespace vamrules::tsql
