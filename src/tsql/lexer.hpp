// Splits T-SQL text into tokens with their line and column (1-based, columns counted in characters
// so a position in Chinese text points where an editor shows it). Keywords are not told apart
// here: they are identifiers that the parser compares without regard to case. Bracketed
// ([Size]) and double-quoted ("Size") names come out as quoted identifiers, so a reserved word in
// brackets is never taken for a keyword. Comments and white space are dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vamrules::tsql {

struct Position {
    int line = 1;
    int column = 1;
    std::size_t offset = 0;  // byte offset into the text
};

enum class TokenKind {
    Identifier,        // Goods_No, ##Z1234, @Name, 数量, also every keyword
    QuotedIdentifier,  // [Right], "Size" (text holds the name without quotes)
    Number,            // 12, 0.5, .5, 1E3 (text as written)
    String,            // 'abc' (text holds the value, quotes undoubled)
    NString,           // N'abc'
    Operator,          // + - * / % = <> != < > <= >= !< !> & | ^ ~
    Punct,             // ( ) , . ;
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    Position position;
    std::size_t endOffset = 0;  // byte offset just past the token

    bool is(TokenKind k, std::string_view t) const { return kind == k && text == t; }
    // An unquoted identifier equal to `word` without regard to case (word given in upper case).
    bool isWord(std::string_view word) const;
};

// A token whose text is not copied: a view of the text being read or, for a quoted value or name
// with a doubled quote, of the reader's own buffer. For a reader that is done with each token
// before the text or the buffer changes (the parser).
struct TokenView {
    TokenKind kind = TokenKind::End;
    std::string_view text;
    Position position;
    std::size_t endOffset = 0;

    // The parser asks this of punctuation and operators, mostly of one character: compared as a
    // byte rather than through memcmp.
    bool is(TokenKind k, std::string_view t) const {
        return kind == k && text.size() == t.size() && (t.size() == 1 ? text[0] == t[0] : text == t);
    }
    bool isWord(std::string_view word) const;
};

// Reads the tokens of a text one at a time, so a reader keeps only the few it looks at.
class Lexer {
public:
    explicit Lexer(std::string_view text);

    // A lexer that leaves the text of unquoted names, operators and punctuation empty (their
    // spelling is the text between the token's offsets): for a reader that only wants the
    // literals' values.
    static Lexer forLiterals(std::string_view text) {
        Lexer lexer(text);
        lexer.literalTextOnly_ = true;
        return lexer;
    }

    // Reads the next token into `token` (reusing its text's storage); false once it is the End
    // token, which every later call gives again. Throws Error(errc::kSyntax) for an unclosed
    // string, name or comment, or a stray character.
    bool next(Token& token);
    // The same, without copying the token's text: `unquoted` holds the value of a quoted text or
    // name that has a doubled quote, and the token's text then refers to it.
    bool next(TokenView& token, std::string& unquoted);
    // Up to `count` tokens into tokens[0, count), each with its own `unquoted`, in one call;
    // stops after the End token. Returns how many it wrote.
    std::size_t next(TokenView* tokens, std::string* unquoted, std::size_t count);

private:
    char peek(std::size_t ahead = 0) const { return position_.offset + ahead < text_.size() ? text_[position_.offset + ahead] : '\0'; }
    // The readers below fill a Token (its text copied) or a TokenView (its text a view).
    template <class Into>
    bool read(Into& token, std::string& unquoted);
    void setText(TokenView& token, std::string_view text, bool literal) const;
    void setText(Token& token, std::string_view text, bool literal) const;
    void readQuotedInto(TokenView& token, char close, const Position& start, std::string_view opening, std::string& unquoted);
    void readQuotedInto(Token& token, char close, const Position& start, std::string_view opening, std::string& unquoted);
    void advance();
    // Past one ASCII character other than a line break (a quote): one column.
    void skipAscii() {
        ++position_.offset;
        ++position_.column;
    }
    char skipBlanksAndComments();
    template <bool copied>
    std::string_view readQuoted(char close, const Position& start, std::string_view opening, std::string& unquoted);
    template <class Into>
    void readToken(Into& token, std::string& unquoted, char first);
    template <class Into>
    void readName(Into& token);
    template <class Into>
    void readNumber(Into& token);

    std::string_view text_;
    // The offset of the text's last byte that cannot be part of a name (0 when there is none): a
    // name that starts before it ends by it, so reading its bytes needs no look at the text's end.
    std::size_t lastNameStop_ = 0;
    Position position_;  // where the reader stands: its offset is the next byte to read
    bool literalTextOnly_ = false;
};

// A text with its literals lifted out. `shape` spells every other token as written, each followed
// by one blank (so blanks and comments do not count), and stands a one-byte mark for each number,
// 'string' and N'string' (a digit: no other token starts with one); `literals` are those tokens in
// order. Lexing the shape again gives back its tokens, so no two token sequences spell the same
// shape, and texts that differ only in their literals' values have the same one. Throws like
// Lexer::next().
struct LiftedText {
    std::string shape;
    std::vector<Token> literals;
};
LiftedText liftLiterals(std::string_view text);

// ASCII upper-case copy; other bytes (UTF-8) unchanged.
std::string upper(std::string_view text);
// The same, in place.
void toUpper(std::string& text);
// Inline: the parser asks it of nearly every word, the printer of every column name.
inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i], y = b[i];
        if (x == y) continue;
        const char lower = static_cast<char>(x | 0x20);  // equal only as the two cases of one letter
        if ((x ^ y) != 0x20 || lower < 'a' || lower > 'z') return false;
    }
    return true;
}

[[gnu::always_inline]] inline bool Token::isWord(std::string_view word) const {
    return kind == TokenKind::Identifier && equalsIgnoreCase(text, word);
}

[[gnu::always_inline]] inline bool TokenView::isWord(std::string_view word) const {
    return kind == TokenKind::Identifier && equalsIgnoreCase(text, word);
}

}  // namespace vamrules::tsql
