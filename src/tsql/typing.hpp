// The typing pass: what T-SQL decides about an expression before any engine prints it. The walker
// (printer.cpp) types every node with these rules as it meets it, from its operands' types, and
// hands an engine's printer the decision to spell: the result type of ISNULL, COALESCE, CASE, a
// UNION column, an arithmetic operator and each function; which comparisons are text comparisons
// (no case, no trailing blanks); which arithmetic must be checked for overflow and at which width;
// and the refusals that belong to the types (SUM of text). Nothing here knows an engine.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tsql/ast.hpp"
#include "tsql/types.hpp"

namespace vamrules::tsql {

// A printed expression: its text and its T-SQL type. The names it refers to belong to the
// catalog, the syntax tree or the query's sources, which outlive the printing of the statement.
struct Typed {
    std::string sql;
    SqlType type;
    std::string_view baseTable;  // set for a plain column of a table
    std::string_view column;     // set for a plain column: its name
    bool constant = false;       // a literal, which a printer may convert while printing
};

// The type of a text literal: VARCHAR or NVARCHAR of its length as the server counts it.
SqlType stringLiteralType(std::string_view value, bool national);

// The type two values of a CASE, COALESCE or UNION column share: the higher precedence, where the
// literal NULL takes the other's type.
SqlType commonType(const SqlType& a, const SqlType& b);
// The type of CASE ... THEN a ... ELSE b END: the values' common type; a CHAR(n) result is as long
// as the longest text value, which the server pads the shorter ones to.
SqlType caseResult(const std::vector<SqlType>& values);
// The type of a + b where both are text (or one the literal NULL): VARCHAR or NVARCHAR of both lengths.
SqlType concatenationType(const SqlType& a, const SqlType& b);

// How an arithmetic operator computes its result; an engine only spells it.
enum class Arithmetic {
    Runtime,      // an operand's type is known only at run time: the values decide
    Approximate,  // FLOAT or REAL
    Integer,      // checked against the range of `result` (error 8115); / and % cut toward zero
    Money,        // exact to 4 places, then checked against MONEY's range
    Decimal,      // exact to the result's scale, 38 digits at most
};
struct ArithmeticTyping {
    SqlType left, right;  // the operands as the server converts them (text meeting a number takes its type)
    SqlType result;
    Arithmetic kind = Arithmetic::Runtime;
    bool concatenation = false;  // + of text: no arithmetic at all
    bool nullResult = false;     // an operand is the literal NULL: the result is NULL of `result`
};
// a op b, op one of + - * / %.
ArithmeticTyping typeArithmetic(char op, const SqlType& a, const SqlType& b);
// What an arithmetic of the result type is computed as.
Arithmetic arithmeticOf(const SqlType& result);
// The scale an exact result is computed to: a decimal's own, 4 for money.
int exactScale(const SqlType& result);

// How two values compare (=, <>, <, >, <=, >=, IN, BETWEEN, CASE x WHEN).
enum class Comparison {
    Plain,          // as the engine compares the values
    Text,           // text with text: without regard to case and trailing blanks
    CollatedRight,  // text with a value of unknown type: the other side is collated
    LeftToNumber,   // text with a number: the text is converted to the number's type
    RightToNumber,
};
struct ComparisonTyping {
    Comparison kind = Comparison::Plain;
    bool leftToDateTime = false;   // a date meeting a non-date: the other is read as a date
    bool rightToDateTime = false;
};
ComparisonTyping typeComparison(const SqlType& left, const SqlType& right);
// Does the value take part in comparisons, groupings and DISTINCT as text (no case, no trailing blanks)?
inline bool comparesAsText(const SqlType& type) { return type.isText(); }

// Would the server convert (and check) a value of type `from` stored into a column of type `to`?
bool needsAssignmentConversion(const SqlType& from, const SqlType& to);
// A CAST the server makes no change with: to the value's own type, but for CHAR(n), which pads,
// and for a value stored into a column (`assignment`), which is checked.
inline bool castChangesNothing(const SqlType& from, const SqlType& to, bool assignment) {
    return !assignment && from == to && !to.isFixedText();
}
// Does the server read a blank text as 0 when it converts it to the type? It does for bit, the
// integers, money and the floats ('' written into a MONEY column stores 0); for DECIMAL and
// NUMERIC it is error 8114.
bool blankTextReadsAsZero(TypeKind kind);
// What a conversion to text follows CONVERT's style for: the text of a date, of MONEY or of FLOAT
// (style 0, the server's default, when none is given); nullopt when a style plays no part (other
// source types, or a target that is no text).
enum class StyledSource { Date, Money, Float };
std::optional<StyledSource> styledSource(const SqlType& from, const SqlType& to);
// A conversion to text without a style that follows the server's default one (0): MONEY's with two
// decimals and FLOAT's six digits. A date made text without a style keeps the adapter's own form.
inline std::optional<StyledSource> defaultStyledSource(const SqlType& from, const SqlType& to) {
    auto source = styledSource(from, to);
    return source == StyledSource::Date ? std::nullopt : source;
}

// A function the adapter translates: how many arguments it takes (COUNT(*) counts as none) and
// the type of its result from its arguments, whose literal values matter for LEFT(x, 3) or
// SPACE(10). `result` throws the server's error for an argument of a type it refuses (SUM of
// text: 8117).
struct FunctionSignature {
    std::string_view name;  // in upper case
    int minArgs, maxArgs;
    SqlType (*result)(const std::vector<Typed>& args);
};
// A table of functions (entries with an upper-case `name`, each beginning with a letter A to Z)
// looked up by name: the entries are grouped by their first letter when the program is compiled,
// so a look-up compares a name with the two or three entries of its letter rather than walking
// the table, which every function call of every statement asks.
template <class Entry, std::size_t N>
class FunctionIndex {
public:
    constexpr explicit FunctionIndex(const std::array<Entry, N>& table) : table_(table) {
        std::size_t next = 0;
        for (std::size_t letter = 0; letter < 26; ++letter) {
            start_[letter] = next;
            for (std::size_t i = 0; i < N; ++i) {
                if (static_cast<std::size_t>(table[i].name[0] - 'A') == letter) order_[next++] = i;
            }
        }
        start_[26] = next;
        if (next != N) throw "a function name that does not begin with a letter A to Z";  // fails the compilation
    }

    // The entry of that upper-case name; null when there is none.
    const Entry* find(std::string_view upperName) const {
        if (upperName.empty() || upperName[0] < 'A' || upperName[0] > 'Z') return nullptr;
        const auto letter = static_cast<std::size_t>(upperName[0] - 'A');
        for (std::size_t i = start_[letter]; i < start_[letter + 1]; ++i) {
            const Entry& entry = table_[order_[i]];
            if (entry.name == upperName) return &entry;
        }
        return nullptr;
    }

private:
    const std::array<Entry, N>& table_;
    std::array<std::size_t, 27> start_{};  // where each letter's entries begin in order_
    std::array<std::size_t, N> order_{};   // the entries' positions in the table, by first letter
};
// The function of that upper-case name; null for one the adapter does not translate.
const FunctionSignature* findFunction(std::string_view upperName);
// How many functions the typing knows, and a function's place among them (0 to kFunctionCount - 1):
// an engine keeps its spellings by that place, so that a call is looked up by name once.
inline constexpr std::size_t kFunctionCount = 32;
std::size_t functionNumber(const FunctionSignature& signature);

}  // namespace vamrules::tsql
