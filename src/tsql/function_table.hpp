// An engine's table of function spellings: for each function the typing knows (typing.cpp), how
// the engine writes a call of it. The walker has checked the call's arguments and typed its result
// before it asks; a spelling only writes text.
#pragma once

#include <array>
#include <cstring>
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
    // when the call has it), then `close`. The argument's text is taken: where it has room for the
    // rest (a call's text leaves kWrapperRoom), the call is written around it without an allocation.
    std::string aggregate(std::string_view open, std::string_view close) const {
        const std::string_view distinct = !expr.star && expr.distinct ? "DISTINCT " : "";
        const std::size_t wrapping = open.size() + distinct.size() + close.size();
        std::string text;
        if (!expr.star && args[0].sql.capacity() >= args[0].sql.size() + wrapping) {
            text = std::move(args[0].sql);
            const std::size_t argument = text.size();
            text.append(wrapping, ' ');  // within the buffer; the argument then moves right to make room for `open`
            char* const out = text.data();
            std::memmove(out + open.size() + distinct.size(), out, argument);
            std::memcpy(out, open.data(), open.size());
            std::memcpy(out + open.size(), distinct.data(), distinct.size());
            std::memcpy(out + open.size() + distinct.size() + argument, close.data(), close.size());
            return text;
        }
        const std::string_view argument = expr.star ? std::string_view("*") : std::string_view(args[0].sql);
        text.reserve(wrapping + argument.size());
        text.append(open).append(distinct).append(argument).append(close);
        return text;
    }
};

// Bytes a call's printed text reserves beyond its own, so that an aggregate around it
// ("tsql_sum(" ... ")") is written in the same buffer.
inline constexpr std::size_t kWrapperRoom = 16;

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
