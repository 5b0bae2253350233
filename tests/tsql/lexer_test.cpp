// The tokenizer's two ways of handing out a token: a Token that owns its text (what the script
// runners bind literals from, with or without the names' text) and a TokenView that refers to the
// text read (what the parser reads). Both must agree on every token, quotes undone included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tsql/lexer.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql {

namespace {

struct Seen {
    TokenKind kind;
    std::string text;
    int line, column;
    std::size_t offset, endOffset;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> asTokens(std::string_view text, bool literalsOnly) {
    Lexer lexer = literalsOnly ? Lexer::forLiterals(text) : Lexer(text);
    std::vector<Seen> seen;
    Token token;
    token.text = "left over from a token before";
    while (lexer.next(token)) {
        seen.push_back({token.kind, token.text, token.position.line, token.position.column, token.position.offset, token.endOffset});
    }
    return seen;
}

std::vector<Seen> asViews(std::string_view text) {
    Lexer lexer(text);
    std::vector<Seen> seen;
    TokenView token;
    std::string unquoted;
    while (lexer.next(token, unquoted)) {
        seen.push_back({token.kind, std::string(token.text), token.position.line, token.position.column, token.position.offset,
                        token.endOffset});
    }
    return seen;
}

TEST(Lexer, TokensAndViewsAgreeWithQuotesUndone) {
    const std::string text =
        "SELECT [a]]b], \"c\"\"d\", 'it''s', N'数''量', '', 'x''', '''', [plain], 'two\nlines''s' "
        "FROM T WHERE A<>-1.5E3 AND B!<0x1F -- comment\n/* block */ ;";
    const std::vector<Seen> views = asViews(text);
    ASSERT_EQ(views, asTokens(text, false));

    const std::vector<std::string> quoted = {"a]b", "c\"d", "it's", "数'量", "", "x'", "'", "plain", "two\nlines's"};
    std::vector<std::string> values;
    for (const Seen& seen : views) {
        if (seen.kind == TokenKind::QuotedIdentifier || seen.kind == TokenKind::String || seen.kind == TokenKind::NString) {
            values.push_back(seen.text);
        }
    }
    EXPECT_EQ(values, quoted);

    // Reading literals only: the same tokens, with the text of names, operators and punctuation left out.
    std::vector<Seen> literals = asTokens(text, true);
    ASSERT_EQ(literals.size(), views.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        Seen expected = views[i];
        if (expected.kind == TokenKind::Identifier || expected.kind == TokenKind::Operator || expected.kind == TokenKind::Punct) {
            expected.text.clear();
        }
        EXPECT_EQ(literals[i], expected) << "token " << i;
    }
}

TEST(Lexer, AnUnclosedQuoteIsRefusedAtItsOpening) {
    for (const char* text : {"SELECT 'it''s", "SELECT [a]]b", "SELECT N'x"}) {
        Lexer lexer(text);
        TokenView token;
        std::string unquoted;
        EXPECT_THROW(
            {
                while (lexer.next(token, unquoted)) {
                }
            },
            Error)
            << text;
    }
}

}  // namespace

}  // namespace vamrules::tsql
