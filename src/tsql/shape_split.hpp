// The whole-text check of a long text made of few kinds of statement (one INSERT text per host row):
// the statements' spans and kinds exactly as splitStatements() gives them, and its errors, while the
// grammar reads each distinct run of tokens only once.
//
// The parser starts every statement of a text afresh, and what it makes of one depends only on
// that statement's tokens and on the few tokens after it that it looks at before it stops (its
// look-ahead, at most kShapeLookahead tokens). The check lexes the whole text once and knows a
// token by its spelling, and a literal by its kind and, for a number, the form of its spelling and
// whether it is a whole number that fits an int or a bigint; a whole number where the grammar reads
// and checks its value (a type's arguments, IDENTITY's: first in parentheses or after a comma,
// outside VALUES and IN lists) by its spelling. A statement whose tokens and look-ahead are known
// in that sense was parsed before: its span is taken without parsing it again. The others are
// parsed, a stretch of the text at a time, by splitStatements() itself; a span from a stretch
// counts only when the stretch goes on for the look-ahead after it (or is the rest of the text).
// Any fault, of the lexer or of the grammar, is reported by parsing the whole text, so the error is
// the one splitStatements() gives.
//
// The check's lexing is handed on: a statement's literals and shape, as liftLiterals() would lift
// them from the statement's own text, so that a runner caching by shape need not lex it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tsql/lexer.hpp"
#include "tsql/parser.hpp"

namespace vamrules::tsql {

// Tokens past a statement's last one that the grammar may look at before it decides where the
// statement ends (the parser's ring of tokens holds 16).
inline constexpr std::size_t kShapeLookahead = 16;

// A checked text: its statements, and for each statement the check lexed, its literals lifted.
class CheckedText {
public:
    // The same spans and kinds as splitStatements() gives.
    const std::vector<StatementSpan>& spans() const { return parts_.spans; }
    // Statement `statement`'s shape and literals exactly as liftLiterals() gives them for its own
    // text (positions counted from its first byte); false for a statement the check did not lex.
    bool lifted(std::size_t statement, LiftedText& into) const;

    // What the check keeps (filled by the check only).
    struct Lifting {
        static constexpr std::uint32_t kNone = ~std::uint32_t{0};
        std::uint32_t shape = kNone;  // index into shapes
        std::size_t firstLiteral = 0, literalCount = 0;
        int line = 0, column = 0;  // where the statement's first token stands in the text
    };
    // Where a literal stands in the text, and its kind (its value is read again from its bytes
    // when it is handed on).
    struct LiteralAt {
        std::size_t offset = 0;
        std::uint32_t length = 0;
        TokenKind kind = TokenKind::Number;
        int line = 0, column = 0;
    };
    struct Parts {
        std::vector<StatementSpan> spans;
        std::vector<Lifting> liftings;    // one per span
        std::vector<std::string> shapes;  // one per shape learnt, shared by the statements of that shape
        std::vector<LiteralAt> literals;  // every literal the check read, in order
    };

private:
    friend CheckedText checkStatements(std::string_view text);
    std::string_view text_;
    Parts parts_;
};

// The same spans, kinds and errors as splitStatements(text), which must outlive the result.
CheckedText checkStatements(std::string_view text);

}  // namespace vamrules::tsql
