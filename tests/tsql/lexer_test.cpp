// The tokenizer's two ways of handing out a token: a Token that owns its text (what the script
// runners bind literals from, with or without the names' text) and a TokenView that refers to the
// text read (what the parser reads). Both must agree on every token, quotes undone included.
#include <gtest/gtest.h>

#include <string>
#include <utility>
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

// Lines and columns as an editor shows them: a column a character (a Chinese character is one, a
// tab is one), a line break inside a quoted text, a name or a comment starting a new line.
TEST(Lexer, PositionsCountCharactersAcrossLinesQuotesAndComments) {
    const std::string text =
        "SELECT 数量,\tN'量\n的' AS [名\r\n字]\r\n  /* 注\n释 */ x -- 行 \n\t0x1F+名2 . 5 'ab''c' .5e3 \"q\n\"\"r\" 数 ;";
    struct Expected {
        TokenKind kind;
        int line, column;
        std::size_t offset, endOffset;
    };
    using K = TokenKind;
    const std::vector<Expected> expected = {
        {K::Identifier, 1, 1, 0, 6},   {K::Identifier, 1, 8, 7, 13},         {K::Punct, 1, 10, 13, 14},
        {K::NString, 1, 12, 15, 25},   {K::Identifier, 2, 4, 26, 28},        {K::QuotedIdentifier, 2, 7, 29, 39},
        {K::Identifier, 5, 6, 57, 58}, {K::Number, 6, 2, 68, 72},            {K::Operator, 6, 6, 72, 73},
        {K::Identifier, 6, 7, 73, 77}, {K::Punct, 6, 10, 78, 79},            {K::Number, 6, 12, 80, 81},
        {K::String, 6, 14, 82, 89},    {K::Number, 6, 22, 90, 94},           {K::QuotedIdentifier, 6, 27, 95, 102},
        {K::Identifier, 7, 6, 103, 106}, {K::Punct, 7, 8, 107, 108},
    };
    const std::vector<Seen> views = asViews(text);
    ASSERT_EQ(views, asTokens(text, false));
    ASSERT_EQ(views.size(), expected.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        const Expected& want = expected[i];
        EXPECT_EQ(views[i], (Seen{want.kind, views[i].text, want.line, want.column, want.offset, want.endOffset})) << "token " << i;
    }

    // The End token stands just past the last one, where a parse error at the end points.
    Lexer lexer(text);
    Token token;
    while (lexer.next(token)) {
    }
    EXPECT_EQ(token.kind, TokenKind::End);
    EXPECT_EQ(token.position.line, 7);
    EXPECT_EQ(token.position.column, 9);
    EXPECT_EQ(token.position.offset, text.size());
}

// A name read up to the text's very end, which the reader must not pass, whatever precedes it.
TEST(Lexer, ANameEndsWhereTheTextEnds) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"A", {"A"}},
        {"Goods_No", {"Goods_No"}},
        {"B.ColorID", {"B", ".", "ColorID"}},
        {"x 数量", {"x", "数量"}},
        {"数量1", {"数量1"}},
        {"(a)b$2", {"(", "a", ")", "b$2"}},
        {"a b\t", {"a", "b"}},
    };
    for (const auto& [text, expected] : cases) {
        const std::vector<Seen> views = asViews(text);
        EXPECT_EQ(views, asTokens(text, false)) << text;
        std::vector<std::string> texts;
        for (const Seen& seen : views) texts.push_back(seen.text);
        EXPECT_EQ(texts, expected) << text;
        ASSERT_FALSE(views.empty());
        EXPECT_EQ(views.back().endOffset, text.find_last_not_of('\t') + 1) << text;
    }
}

// Every operator and punctuation mark, packed without blanks: each is its own token of its kind.
TEST(Lexer, OperatorsAndPunctuationWithoutBlanks) {
    const std::string text = "a+b-c*d/e%f=g&h|i^~j(k),l;m.n<>o!=p<=q>=r!<s!>t<u>v.5";
    std::vector<std::string> operators, punctuation;
    for (const Seen& seen : asViews(text)) {
        if (seen.kind == TokenKind::Operator) operators.push_back(seen.text);
        if (seen.kind == TokenKind::Punct) punctuation.push_back(seen.text);
    }
    EXPECT_EQ(operators, (std::vector<std::string>{"+", "-", "*", "/", "%", "=", "&", "|", "^", "~", "<>", "!=", "<=", ">=", "!<", "!>", "<", ">"}));
    EXPECT_EQ(punctuation, (std::vector<std::string>{"(", ")", ",", ";", "."}));
    EXPECT_EQ(asViews(text), asTokens(text, false));
    EXPECT_EQ(asViews(text).back().text, ".5");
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
