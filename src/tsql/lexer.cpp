// The T-SQL tokenizer; see lexer.hpp. Text is UTF-8: any byte of 0x80 or above is part of an
// identifier, which is how unquoted Chinese names (AS 数量) are read.
#include "tsql/lexer.hpp"

#include <array>
#include <cctype>
#include <cstring>

#include "tsql/diagnostics.hpp"

namespace vamrules::tsql {

void toUpper(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}

std::string upper(std::string_view text) {
    std::string out(text);
    toUpper(out);
    return out;
}

namespace {

// What each byte may be in a name, one bit a role.
enum NameByte : unsigned char {
    kFirst = 1,  // its first character (and any other)
    kPart = 2,   // any character after the first
    kAscii = 4,  // a part that is a whole character by itself (one column)
};

constexpr std::array<unsigned char, 256> kNameBytes = [] {
    std::array<unsigned char, 256> bytes{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '@' || c == '#') {
            bytes[static_cast<std::size_t>(c)] = kFirst | kPart | kAscii;
        } else if ((c >= '0' && c <= '9') || c == '$') {
            bytes[static_cast<std::size_t>(c)] = kPart | kAscii;
        } else if (c >= 0x80) {  // UTF-8 beyond ASCII: unquoted Chinese names
            bytes[static_cast<std::size_t>(c)] = kFirst | kPart;
        }
    }
    return bytes;
}();

bool isIdentifierStart(unsigned char c) { return (kNameBytes[c] & kFirst) != 0; }

bool isIdentifierPart(unsigned char c) { return (kNameBytes[c] & kPart) != 0; }

bool isAsciiIdentifierPart(unsigned char c) { return (kNameBytes[c] & kAscii) != 0; }

// The tokens that are one character whatever follows it, by that character: their kind plus one
// (0 for any other). A '-' or '/' that opened a comment was skipped before a token is read.
constexpr std::array<unsigned char, 256> kOneCharacterTokens = [] {
    std::array<unsigned char, 256> kinds{};
    for (unsigned char c : std::string_view("+-*/%=&|^~")) kinds[c] = static_cast<unsigned char>(TokenKind::Operator) + 1;
    for (unsigned char c : std::string_view("(),;")) kinds[c] = static_cast<unsigned char>(TokenKind::Punct) + 1;
    return kinds;
}();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Lexer::Lexer(std::string_view text) : text_(text) {
    for (std::size_t i = text.size(); i-- > 0;) {
        if (!isIdentifierPart(static_cast<unsigned char>(text[i]))) {
            lastNameStop_ = i;
            break;
        }
    }
}

// A view's text refers to the text read; a token's is a copy, left empty where the reader keeps
// only the literals' text.
[[gnu::always_inline]] inline void Lexer::setText(TokenView& token, std::string_view text, bool) const { token.text = text; }

[[gnu::always_inline]] inline void Lexer::setText(Token& token, std::string_view text, bool literal) const {
    token.text.clear();
    if (literal || !literalTextOnly_) token.text.append(text.data(), text.size());
}

// A quoted value: a view of the text, or of `unquoted` where a doubled quote was undone; a
// Token's value is written straight into its text (its `unquoted`).
[[gnu::always_inline]] inline void Lexer::readQuotedInto(TokenView& token, char close, const Position& start,
                                                         std::string_view opening, std::string& unquoted) {
    token.text = readQuoted<false>(close, start, opening, unquoted);
}

[[gnu::always_inline]] inline void Lexer::readQuotedInto(Token&, char close, const Position& start, std::string_view opening,
                                                         std::string& unquoted) {
    readQuoted<true>(close, start, opening, unquoted);
}

// Inline in both next(): one call per token.
template <class Into>
[[gnu::always_inline]] inline bool Lexer::read(Into& token, std::string& unquoted) {
    const char first = skipBlanksAndComments();
    token.position = position_;
    if (position_.offset >= text_.size()) {
        token.kind = TokenKind::End;
        setText(token, {}, false);
        token.endOffset = position_.offset;
        return false;
    }
    readToken(token, unquoted, first);
    token.endOffset = position_.offset;
    return true;
}

bool Lexer::next(Token& token) { return read(token, token.text); }

bool Lexer::next(TokenView& token, std::string& unquoted) { return read(token, unquoted); }

std::size_t Lexer::next(TokenView* tokens, std::string* unquoted, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!read(tokens[i], unquoted[i])) return i + 1;
    }
    return count;
}

void Lexer::advance() {
    unsigned char c = static_cast<unsigned char>(text_[position_.offset++]);
    if (c == '\n') {
        ++position_.line;
        position_.column = 1;
    } else if ((c & 0xC0) != 0x80) {  // continuation bytes of a UTF-8 character do not count
        ++position_.column;
    }
}

// Inline in next(), as readToken() is: one call per token instead of three. Returns the byte it
// stopped at ('\0' at the text's end), which readToken() takes instead of reading it again.
[[gnu::always_inline]] inline char Lexer::skipBlanksAndComments() {
    for (;;) {
        char c = peek();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++position_.offset;
            ++position_.column;
        } else if (c == '\n') {
            advance();
        } else if (c == '-' && peek(1) == '-') {
            while (position_.offset < text_.size() && peek() != '\n') advance();
        } else if (c == '/' && peek(1) == '*') {
            Position start = position_;
            int depth = 0;
            do {
                if (position_.offset >= text_.size()) syntaxError("/*", start);
                if (peek() == '/' && peek(1) == '*') {
                    ++depth;
                    advance();
                } else if (peek() == '*' && peek(1) == '/') {
                    --depth;
                    advance();
                }
                advance();
            } while (depth > 0);
        } else {
            return c;
        }
    }
}

// Reads up to the closing `close`, a doubled `close` standing for one. `copied`: the value is
// written into `unquoted`, as a Token keeps it; otherwise it is a view of the text, or of
// `unquoted` only where a doubled quote had to be undone.
template <bool copied>
std::string_view Lexer::readQuoted(char close, const Position& start, std::string_view opening, std::string& unquoted) {
    skipAscii();  // the opening quote
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    bool doubled = copied;  // writing into `unquoted` from the first part on
    if (copied) unquoted.clear();
    for (;;) {
        // Up to the quote in one pass that counts lines and columns as advance() does: most quoted
        // texts are short, where two searches and a count cost more.
        const std::size_t begin = position_.offset;
        std::size_t past = begin;
        int line = position_.line, column = position_.column;
        while (past < size && data[past] != close) {
            const unsigned char c = static_cast<unsigned char>(data[past++]);
            if (c == '\n') {
                ++line;
                column = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++column;
            }
        }
        if (past == size) syntaxError(opening, start);
        const std::string_view part(data + begin, past - begin);
        position_ = Position{line, column, past};
        skipAscii();  // the quote
        const bool again = peek() == close;
        if (!doubled && !again) return part;  // the usual case for a view: nothing to undo
        if (!doubled) unquoted.clear();
        doubled = true;
        unquoted.append(part);
        if (!again) return unquoted;
        unquoted += close;  // doubled: one quote of the value
        skipAscii();
    }
}

// An unquoted name or keyword: inline in readToken(), which reads more of them than of anything else.
template <class Into>
[[gnu::always_inline]] inline void Lexer::readName(Into& token) {
    token.kind = TokenKind::Identifier;
    const std::size_t begin = position_.offset;
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    // A local, which the loops keep in a register. The first byte is a name's (readToken() looked).
    std::size_t past = begin + 1;
    if (begin < lastNameStop_) {
        while (isAsciiIdentifierPart(static_cast<unsigned char>(data[past]))) ++past;
    } else {  // the text's last name
        while (past < size && isAsciiIdentifierPart(static_cast<unsigned char>(data[past]))) ++past;
    }
    // Stopped at a byte beyond ASCII (always a name's), or began with one?
    const bool wide = static_cast<signed char>(data[begin] | (past < size ? data[past] : 0)) < 0;
    if (wide) {  // characters beyond ASCII: one column a character, continuation bytes do not count
        while (past < size && isIdentifierPart(static_cast<unsigned char>(data[past]))) ++past;
        for (std::size_t i = begin; i < past; ++i) position_.column += (static_cast<unsigned char>(data[i]) & 0xC0) != 0x80;
    } else {
        position_.column += static_cast<int>(past - begin);
    }
    position_.offset = past;
    setText(token, std::string_view(data + begin, past - begin), false);
}

template <class Into>
[[gnu::always_inline]] inline void Lexer::readToken(Into& token, std::string& unquoted, const char c) {
    const Position& start = token.position;  // where read() put it: the token's first character
    if (isIdentifierStart(static_cast<unsigned char>(c)) && !((c | 0x20) == 'n' && peek(1) == '\'')) {
        readName(token);
        return;
    }
    if (const unsigned char kind = kOneCharacterTokens[static_cast<unsigned char>(c)]) {  // ASCII: a column a byte
        token.kind = static_cast<TokenKind>(kind - 1);
        setText(token, std::string_view(text_.data() + position_.offset, 1), false);
        ++position_.offset;
        ++position_.column;
        return;
    }
    // Every other token by its first character, in one jump.
    const char after = peek(1);
    std::size_t length = 1;
    token.kind = TokenKind::Operator;
    switch (c) {
        case 'N': case 'n':  // N'...': a name would have been read above
            skipAscii();
            token.kind = TokenKind::NString;
            readQuotedInto(token, '\'', start, "N'", unquoted);
            return;
        case '\'':
            token.kind = TokenKind::String;
            readQuotedInto(token, '\'', start, "'", unquoted);
            return;
        case '[':
            token.kind = TokenKind::QuotedIdentifier;
            readQuotedInto(token, ']', start, "[", unquoted);
            return;
        case '"':
            token.kind = TokenKind::QuotedIdentifier;
            readQuotedInto(token, '"', start, "\"", unquoted);
            return;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
            if (isDigit(after) || after == '.' || (after | 0x20) == 'e' || (after | 0x20) == 'x') {
                readNumber(token);
                return;
            }
            token.kind = TokenKind::Number;  // one digit, as in ISNULL(x, 0): read here
            setText(token, std::string_view(text_.data() + position_.offset, 1), true);
            ++position_.offset;
            ++position_.column;
            return;
        case '.':
            if (isDigit(after)) {
                readNumber(token);
                return;
            }
            token.kind = TokenKind::Punct;
            break;
        // Operators that may be two characters: <> != <= >= !< !>.
        case '<': length = after == '>' || after == '=' ? 2 : 1; break;
        case '>': length = after == '=' ? 2 : 1; break;
        case '!':
            if (after != '=' && after != '<' && after != '>') syntaxError(std::string(1, c), start);
            length = 2;
            break;
        default: syntaxError(std::string(1, c), start);
    }
    setText(token, std::string_view(text_.data() + position_.offset, length), false);  // within the text: its character was read
    position_.offset += length;  // ASCII on one line: a column a byte
    position_.column += static_cast<int>(length);
}

template <class Into>
void Lexer::readNumber(Into& token) {
    token.kind = TokenKind::Number;
    std::size_t begin = position_.offset;
    if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {  // binary constant 0x1F
        advance();
        advance();
        while (std::isxdigit(static_cast<unsigned char>(peek()))) advance();
    } else {  // ASCII without a line break: one column a byte, counted once at the end
        const auto byteAt = [&](std::size_t i) { return i < text_.size() ? text_[i] : '\0'; };
        const auto digitsFrom = [&](std::size_t i) {
            while (isDigit(byteAt(i))) ++i;
            return i;
        };
        std::size_t end = digitsFrom(position_.offset);
        if (byteAt(end) == '.') end = digitsFrom(end + 1);
        if ((byteAt(end) == 'e' || byteAt(end) == 'E') &&
            (isDigit(byteAt(end + 1)) || ((byteAt(end + 1) == '+' || byteAt(end + 1) == '-') && isDigit(byteAt(end + 2))))) {
            end = digitsFrom(end + (isDigit(byteAt(end + 1)) ? 1 : 2));
        }
        position_.column += static_cast<int>(end - position_.offset);
        position_.offset = end;
    }
    setText(token, std::string_view(text_.data() + begin, position_.offset - begin), true);
}

LiftedText liftLiterals(std::string_view text) {
    LiftedText lifted;
    // Each token writes its spelling (a literal: one mark) and a blank, so the shape is never longer
    // than twice the text: written in place, then cut to its length.
    lifted.shape.resize(2 * text.size());
    char* out = lifted.shape.data();
    lifted.literals.reserve(8);
    Lexer lexer = Lexer::forLiterals(text);
    Token token;
    while (lexer.next(token)) {
        switch (token.kind) {
            case TokenKind::Number:
            case TokenKind::String:
            case TokenKind::NString:
                *out++ = static_cast<char>('0' + static_cast<int>(token.kind));
                lifted.literals.push_back(std::move(token));
                token = Token();
                break;
            default: {
                const std::size_t length = token.endOffset - token.position.offset;
                std::memcpy(out, text.data() + token.position.offset, length);
                out += length;
            }
        }
        *out++ = ' ';
    }
    lifted.shape.resize(static_cast<std::size_t>(out - lifted.shape.data()));
    return lifted;
}

}  // namespace vamrules::tsql
