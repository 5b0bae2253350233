// Every member parameter that reaches SQL text, as one table: for each member, the arguments of a
// harmless call (ids that name no bill, codes that exist), the parameters that take a value (compared
// as data, so any hostile text must leave the answer and the database as for an unknown id) and
// the parameters that take a table or column name (any text that is not a plain name is refused).
// Arguments starting with "." are properties set before the call (Operator, Zone). WHERE fragments
// and parameters that never reach SQL are listed apart, with the reason, so that a new parameter of
// any class fails the completeness test until it is placed.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace vamrules::testing {

struct HostileParameter {
    std::string_view name;
    bool anyValueMayFail = false;  // a date or password: text that is not one is an error, not an answer
    bool blankChangesMeaning = false;  // a blank id means "every bill" or is refused: blank values are left out
};

struct MemberCall {
    std::string_view progId;
    std::string_view member;
    std::vector<std::pair<std::string_view, std::string_view>> arguments;  // text arguments and ".Properties"
    std::vector<HostileParameter> values;
    std::vector<std::string_view> names;  // "?sName": an optional name, where blank means none
    bool rows = false;            // the record sets hold one goods line instead of none
    bool compareAnswers = true;   // false: the answer differs per call by design (a new table's name)
    std::string_view dropAfter{};  // a table the call makes, dropped after each call
    // Above 1: only every n-th corpus value, for a member whose every call totals the whole
    // database (close to a second per call); the others take the whole corpus.
    int corpusStride = 1;
};

const std::vector<MemberCall>& MemberCalls();

// Parameters that are no value and no name: WHERE fragments and texts that never reach SQL.
struct SkippedParameter {
    std::string_view progId;
    std::string_view member;  // "*": every member of the class
    std::string_view name;
    std::string_view reason;
};
const std::vector<SkippedParameter>& SkippedParameters();

}  // namespace vamrules::testing
