// Statement spans by shape; see shape_split.hpp.
#include "tsql/shape_split.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>

#include "tsql/lexer.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql {
namespace {

using TokenId = std::uint32_t;
constexpr TokenId kEndId = 0;
constexpr TokenId kSemicolonId = 1;

struct Lexed {
    std::size_t begin = 0, end = 0;  // byte offsets of the token
    TokenId id = kEndId;
    int line = 0, column = 0;
    char literalMark = 0;  // a literal: the mark liftLiterals() spells it with; otherwise 0
};

// A literal as the grammar may tell it from another: its kind, and for a number the form of its
// spelling with every run of digits as one 'd', and for a whole number whether it fits an int or a
// bigint. A whole number where the grammar may read its value (`argument`: a type's length,
// precision or scale, an IDENTITY seed, which it checks) is known by its spelling.
void SpellLiteralClass(const Token& token, bool argument, std::string& spelled) {
    spelled.assign(1, static_cast<char>('0' + static_cast<int>(token.kind)));
    if (token.kind != TokenKind::Number) {
        spelled += token.text.empty() ? 'e' : 't';
        return;
    }
    const std::string& number = token.text;
    if (std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (argument) {
            spelled += 'x';
            spelled += number;
            return;
        }
        const std::size_t first = std::min(number.find_first_not_of('0'), number.size());
        const std::string_view digits = std::string_view(number).substr(first);
        const auto fits = [&](std::string_view max) {
            return digits.size() < max.size() || (digits.size() == max.size() && digits <= max);
        };
        spelled += fits("2147483647") ? 'i' : fits("9223372036854775807") ? 'l' : 'n';
        return;
    }
    for (std::size_t i = 0; i < number.size(); ++i) {
        const bool digit = number[i] >= '0' && number[i] <= '9';
        if (!digit) spelled += number[i];
        else if (i == 0 || number[i - 1] < '0' || number[i - 1] > '9') spelled += 'd';
    }
}

// The text's tokens, lexed once as they are asked for, each known by an id of its spelling (or its
// literal's class). Tokens before the oldest one still wanted are let go.
class Tokens {
public:
    Tokens(std::string_view text, std::vector<CheckedText::LiteralAt>& literals) : text_(text), lexer_(Lexer::forLiterals(text)), literals_(literals) {
        ids_.emplace(spellings_[kSemicolonId], kSemicolonId);
    }

    // The token at `index` (counted from the text's first); the End token (id kEndId, at the text's
    // end) for any index past the last. Throws the lexer's error.
    const Lexed& at(std::size_t index) {
        if (index - first_ < tokens_.size()) return tokens_[index - first_];  // most asks: read already
        return readUpTo(index);
    }

    // The tokens from one statement to the next lately: a token is first compared with the one so
    // many tokens back, which in a text of alike statements spells the same and saves a look-up.
    void expectPeriod(std::size_t tokens) { period_ = tokens; }

    // Tokens before `index` are not asked for again.
    void release(std::size_t index) {
        if (index - first_ < 4096 || index > first_ + tokens_.size()) return;
        tokens_.erase(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(index - first_));
        first_ = index;
    }

private:
    // Reads on past `index` by a few tokens, which will be asked for next: one call for several.
    [[gnu::noinline]] const Lexed& readUpTo(std::size_t index) {
        constexpr std::size_t kAhead = 32;
        while (index + kAhead >= first_ + tokens_.size() && !ended_) read();
        if (index >= first_ + tokens_.size()) return end_;
        return tokens_[index - first_];
    }

    void read() {
        if (!lexer_.next(token_)) {
            ended_ = true;
            end_ = {text_.size(), text_.size(), kEndId};
            return;
        }
        const bool literal = token_.kind == TokenKind::Number || token_.kind == TokenKind::String || token_.kind == TokenKind::NString;
        const std::string_view written = text_.substr(token_.position.offset, token_.endOffset - token_.position.offset);
        std::string_view spelled = written;
        if (literal) {
            SpellLiteralClass(token_, argumentPlace(), class_);
            spelled = class_;
        }
        follow(written, literal);
        const char mark = literal ? static_cast<char>('0' + static_cast<int>(token_.kind)) : '\0';
        tokens_.push_back({token_.position.offset, token_.endOffset, idOf(spelled, literal), token_.position.line, token_.position.column, mark});
        if (literal) {
            literals_.push_back({token_.position.offset, static_cast<std::uint32_t>(token_.endOffset - token_.position.offset),
                                 token_.kind, token_.position.line, token_.position.column});
        }
    }

    // Does the token read now stand first in parentheses or after a comma (a sign between), other
    // than in a VALUES or IN list: where a type's arguments and IDENTITY's stand?
    bool argumentPlace() const {
        const std::string_view before = before_[0] == "-" || before_[0] == "+" ? before_[1] : before_[0];
        return (before == "(" || before == ",") && (listParentheses_.empty() || !listParentheses_.back());
    }

    // The token just read (as written) becomes the one before the next; parentheses are counted.
    void follow(std::string_view written, bool literal) {
        if (!literal && written == "(") {
            listParentheses_.push_back(equalsIgnoreCase(before_[0], "VALUES") || equalsIgnoreCase(before_[0], "IN"));
        } else if (!literal && written == ")" && !listParentheses_.empty()) {
            listParentheses_.pop_back();
        }
        before_[1] = before_[0];
        before_[0] = literal ? std::string_view() : written;
    }

    // Spellings compared byte by byte in place: most are a few bytes, where a call to memcmp
    // costs more than the comparison.
    static bool same(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

    TokenId idOf(std::string_view spelled, bool literal) {
        if (period_ > 0 && period_ <= tokens_.size()) {
            const TokenId guess = tokens_[tokens_.size() - period_].id;
            if (same(spellings_[guess], spelled)) return guess;
        }
        const auto found = ids_.find(spelled);
        if (found != ids_.end()) return found->second;
        if (literal) spelled = classes_.emplace_back(spelled);
        const auto id = static_cast<TokenId>(spellings_.size());
        spellings_.push_back(spelled);
        ids_.emplace(spelled, id);
        return id;
    }

    std::string_view text_;
    Lexer lexer_;
    Token token_;
    bool ended_ = false;
    Lexed end_;
    std::vector<Lexed> tokens_;
    std::size_t first_ = 0;  // the index of tokens_[0]
    // Literal classes are spelled apart from the text; a deque keeps the views into them valid.
    // Their letters start with a kind's digit, which no spelled token does, so the two never meet.
    std::deque<std::string> classes_;
    std::string class_;  // the literal class being spelled
    std::unordered_map<std::string_view, TokenId> ids_;
    std::vector<std::string_view> spellings_{"", ";"};  // by id: the End token's, the semicolon's, then as met
    std::size_t period_ = 0;
    std::string_view before_[2];            // the last two tokens as written (a literal: empty)
    std::vector<bool> listParentheses_;     // per open parenthesis: does it hold a VALUES or IN list?
    std::vector<CheckedText::LiteralAt>& literals_;  // every literal read, in order, for the statements' lifting
};

// A statement's token count, then the ids of its tokens and of the look-ahead after it.
using ShapeKey = std::vector<TokenId>;

struct ShapeKeyHash {
    std::size_t operator()(const ShapeKey& key) const {
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(key.data()), key.size() * sizeof(TokenId)));
    }
};

class ShapeSplitter {
public:
    ShapeSplitter(std::string_view text, CheckedText::Parts& parts) : text_(text), parts_(parts), tokens_(text, parts.literals) {}

    void run() {
        std::size_t at = 0;
        for (;;) {
            while (tokens_.at(at).id == kSemicolonId) ++at;
            if (tokens_.at(at).id == kEndId) break;
            tokens_.release(at);
            if (!known(at)) at = parseStretch(at);
            if (done_) break;
        }
    }

private:
    struct Known {
        StatementKind kind;
        std::uint32_t shape;
    };

    void makeKey(std::size_t at, std::size_t count) {
        key_.clear();
        key_.push_back(static_cast<TokenId>(count));
        for (std::size_t i = at; i < at + count + kShapeLookahead; ++i) {
            const TokenId id = tokens_.at(i).id;
            key_.push_back(id);
            if (id == kEndId) break;
        }
    }

    // Takes the statement at token `at` when one with its tokens and look-ahead was parsed before.
    // In a text of alike statements it is most often the one taken last: its key is compared token
    // by token before any key is made and looked up.
    bool known(std::size_t& at) {
        if (lastKnown_.key && matches(*lastKnown_.key, at)) return taken(at, *lastKnown_.known, (*lastKnown_.key)[0]);
        for (const std::size_t count : counts_) {
            makeKey(at, count);
            const auto found = shapes_.find(key_);
            if (found == shapes_.end()) continue;
            lastKnown_ = {&found->first, &found->second};
            return taken(at, found->second, count);
        }
        return false;
    }

    bool taken(std::size_t& at, const Known& known, std::size_t count) {
        take(known.kind, at, count, known.shape);
        at += count;
        ++taken_;
        return true;
    }

    // Is `key` (as makeKey() makes it) the key of the statement at token `at`?
    bool matches(const ShapeKey& key, std::size_t at) {
        for (std::size_t i = 1; i < key.size(); ++i) {
            if (tokens_.at(at + i - 1).id != key[i]) return false;
        }
        return true;
    }

    // Parses the text from the statement at token `at` on, a stretch at a time (longer each time one
    // yields no span it can vouch for), keeps the spans it vouches for and learns their shapes.
    // Returns the token after the last span kept. Throws when the rest of the text does not parse.
    std::size_t parseStretch(std::size_t at) {
        const std::size_t begin = tokens_.at(at).begin;
        if (learnt_ >= kTrial && taken_ < learnt_) return parseRest(at);  // few statements alike
        for (std::size_t length = 256;; length *= 2) {
            const bool rest = tokens_.at(at + length).id == kEndId;
            const std::size_t cut = rest ? at + length : cutBefore(at + length / 2, at + length);
            const std::size_t end = rest ? text_.size() : tokens_.at(cut).begin;
            std::vector<StatementSpan> stretch;
            try {
                stretch = splitStatements(text_.substr(begin, end - begin));
            } catch (const Error&) {
                if (rest) throw;
                continue;  // the cut fell inside a statement
            }
            std::size_t token = at;
            std::size_t after = at;
            for (const StatementSpan& span : stretch) {
                const std::size_t first = tokenAt(token, begin + span.begin);
                const std::size_t last = lastTokenAt(first, begin + span.end);
                if (!rest && last + 1 + kShapeLookahead > cut) break;  // the cut may have decided it
                take(span.kind, first, last + 1 - first, learn(first, last + 1 - first, span.kind));
                token = after = last + 1;
            }
            if (after != at || rest) return after;
        }
    }

    // A text whose statements are mostly unlike each other: the rest parsed in one go.
    std::size_t parseRest(std::size_t at) {
        const std::size_t begin = tokens_.at(at).begin;
        for (const StatementSpan& span : splitStatements(text_.substr(begin))) {
            parts_.spans.push_back({span.kind, begin + span.begin, begin + span.end});
            parts_.liftings.push_back({});  // not lexed here: the run lifts its literals itself
        }
        done_ = true;
        return at;
    }

    // Where to end a stretch of tokens (lo, hi]: before the last token in it that begins a line and
    // may begin a statement, so that the stretch ends with a whole statement; else at hi.
    std::size_t cutBefore(std::size_t lo, std::size_t hi) {
        for (std::size_t i = hi; i > lo; --i) {
            const Lexed& token = tokens_.at(i);
            const std::string_view between = text_.substr(tokens_.at(i - 1).end, token.begin - tokens_.at(i - 1).end);
            if (between.find('\n') != std::string_view::npos && beginsStatement(text_.substr(token.begin, token.end - token.begin)))
                return i;
        }
        return hi;
    }

    static bool beginsStatement(std::string_view word) {
        static constexpr std::string_view kWords[] = {"INSERT", "UPDATE", "DELETE", "SELECT", "IF",    "BEGIN",  "COMMIT",
                                                      "ROLLBACK", "CREATE", "DROP", "ALTER", "TRUNCATE", "EXEC", "EXECUTE"};
        return std::any_of(std::begin(kWords), std::end(kWords), [&](std::string_view w) { return equalsIgnoreCase(word, w); });
    }

    // The token that begins at `offset`, from token `from` on; the one that ends at `offset`.
    std::size_t tokenAt(std::size_t from, std::size_t offset) {
        while (tokens_.at(from).begin < offset && tokens_.at(from).id != kEndId) ++from;
        if (tokens_.at(from).begin != offset) throw OffTokens();
        return from;
    }
    std::size_t lastTokenAt(std::size_t from, std::size_t offset) {
        while (tokens_.at(from).end < offset && tokens_.at(from).id != kEndId) ++from;
        if (tokens_.at(from).end != offset) throw OffTokens();
        return from;
    }
    // Never expected: the parser's spans begin and end on its lexer's tokens, which are these.
    static Error OffTokens() { return Error(errc::kSyntax, "a statement's span is off its tokens", "vamrules.tsql"); }

    // The statement of `count` tokens at token `at`, its literals lifted.
    void take(StatementKind kind, std::size_t at, std::size_t count, std::uint32_t shape) {
        const Lexed& first = tokens_.at(at);
        const Lexed& last = tokens_.at(at + count - 1);
        parts_.spans.push_back({kind, first.begin, last.end});
        if (at > lastTaken_) tokens_.expectPeriod(at - lastTaken_);
        lastTaken_ = at;
        const std::vector<CheckedText::LiteralAt>& literals = parts_.literals;
        while (literal_ < literals.size() && literals[literal_].offset < first.begin) ++literal_;
        const std::size_t firstLiteral = literal_;
        while (literal_ < literals.size() && literals[literal_].offset < last.end) ++literal_;
        parts_.liftings.push_back({shape, firstLiteral, literal_ - firstLiteral, first.line, first.column});
    }

    // Knows the statement of `count` tokens at token `at` from now on; returns its shape's index.
    std::uint32_t learn(std::size_t at, std::size_t count, StatementKind kind) {
        std::string shape;
        for (std::size_t i = at; i < at + count; ++i) {
            const Lexed& token = tokens_.at(i);
            if (token.literalMark) shape += token.literalMark;
            else shape.append(text_, token.begin, token.end - token.begin);
            shape += ' ';
        }
        parts_.shapes.push_back(std::move(shape));
        const auto index = static_cast<std::uint32_t>(parts_.shapes.size() - 1);
        makeKey(at, count);
        shapes_.emplace(key_, Known{kind, index});
        ++learnt_;
        if (std::find(counts_.begin(), counts_.end(), count) != counts_.end()) return index;
        if (counts_.size() == kCounts) counts_.pop_back();
        counts_.insert(counts_.begin(), count);
        return index;
    }

    std::string_view text_;
    CheckedText::Parts& parts_;
    Tokens tokens_;
    std::size_t literal_ = 0;     // the first literal no statement taken holds
    std::size_t lastTaken_ = 0;  // the first token of the statement taken last
    std::unordered_map<ShapeKey, Known, ShapeKeyHash> shapes_;  // never erased: its nodes stay put
    struct {
        const ShapeKey* key = nullptr;
        const Known* known = nullptr;
    } lastKnown_;  // the shape of the statement known last
    // The token counts of the statements learnt, the latest first (a few: each is a look-up).
    static constexpr std::size_t kCounts = 8;
    std::vector<std::size_t> counts_;
    // After kTrial statements parsed, a text that took fewer known statements than it parsed is
    // parsed in one go from there on.
    static constexpr std::size_t kTrial = 64;
    std::size_t learnt_ = 0, taken_ = 0;
    bool done_ = false;  // the rest was parsed in one go
    ShapeKey key_;
};

// The value of a literal token of `kind` spelled `written`, as the lexer gives it.
void readLiteralValue(std::string_view written, TokenKind kind, std::string& value) {
    if (kind == TokenKind::Number) {
        value.assign(written);
        return;
    }
    written.remove_prefix(kind == TokenKind::NString ? 2 : 1);  // N' or '
    written.remove_suffix(1);
    value.clear();
    for (std::size_t quote; (quote = written.find('\'')) != std::string_view::npos; written.remove_prefix(quote + 2)) {
        value.append(written.data(), quote + 1);  // a doubled quote stands for one
    }
    value.append(written);
}

}  // namespace

CheckedText checkStatements(std::string_view text) {
    CheckedText checked;
    checked.text_ = text;
    // A fault anywhere (or a span this check could not place) is told as the whole text's parse
    // tells it: the first fault, with its line and column in the whole text. A text of 4 GB or more
    // is parsed whole too (a literal's length is kept in 32 bits).
    const auto parseWhole = [&] {
        checked.parts_ = {};
        checked.parts_.spans = splitStatements(text);
        checked.parts_.liftings.resize(checked.parts_.spans.size());
    };
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        parseWhole();
        return checked;
    }
    // Room for as many statements and literals as a text of short rows holds, taken at once (for
    // up to 64 MB of text): the room a text of longer rows does not fill is never touched, and the
    // lists are not copied page by page as they grow.
    const std::size_t room = std::min<std::size_t>(text.size(), std::size_t{1} << 26);
    checked.parts_.spans.reserve(room / 32);
    checked.parts_.liftings.reserve(room / 32);
    checked.parts_.literals.reserve(room / 8);
    try {
        ShapeSplitter(text, checked.parts_).run();
    } catch (const Error&) {
        parseWhole();
    }
    return checked;
}

bool CheckedText::lifted(std::size_t statement, LiftedText& into) const {
    const Lifting& lifting = parts_.liftings[statement];
    if (lifting.shape == Lifting::kNone) return false;
    const StatementSpan& span = parts_.spans[statement];
    into.shape = parts_.shapes[lifting.shape];
    // Each literal's value read from its bytes as the lexer reads it (a number as written, quoted
    // text between its quotes with each doubled quote as one), placed where the statement's own
    // lexer puts it: offsets from its first byte, lines from its first line, columns moved on that
    // line only.
    into.literals.resize(lifting.literalCount);
    for (std::size_t k = 0; k < lifting.literalCount; ++k) {
        const LiteralAt& at = parts_.literals[lifting.firstLiteral + k];
        Token& literal = into.literals[k];
        literal.kind = at.kind;
        readLiteralValue(text_.substr(at.offset, at.length), at.kind, literal.text);
        literal.position.offset = at.offset - span.begin;
        literal.endOffset = literal.position.offset + at.length;
        literal.position.line = at.line - (lifting.line - 1);
        literal.position.column = at.line == lifting.line ? at.column - (lifting.column - 1) : at.column;
    }
    return true;
}

}  // namespace vamrules::tsql
