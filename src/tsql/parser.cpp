// The T-SQL parser; see parser.hpp. One method per grammar rule, in the order a statement is read.
// Reserved words end an alias or a procedure argument list, which is how statements without a
// separator are told apart.
#include "tsql/parser.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "tsql/diagnostics.hpp"

namespace vamrules::tsql {

// Joins the parts with dots, so the parts dbo and T give "dbo.T"; a name of one part comes back as
// it is.
std::string ObjectName::text() const {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!out.empty()) out += '.';
        out += parts[i];
    }
    return out;
}

namespace {

// Reserved words end an alias or an argument list.
constexpr std::string_view kReserved[] = {
    "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "BEGIN", "BETWEEN", "BREAK", "BY", "CASE", "CHECK",
    "CLUSTERED", "COLLATE", "COLUMN", "COMMIT", "CONSTRAINT", "CONTINUE", "CREATE", "CROSS", "CURRENT",
    "DECLARE", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "END", "ESCAPE", "EXCEPT", "EXEC",
    "EXECUTE", "EXISTS", "FETCH", "FOR", "FOREIGN", "FROM", "FULL", "FUNCTION", "GO", "GOTO", "GROUP",
    "HAVING", "IDENTITY", "IF", "IN", "INDEX", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN", "KEY",
    "LEFT", "LIKE", "NOT", "NULL", "OF", "OFF", "ON", "OPEN", "OPTION", "OR", "ORDER", "OUTER", "PERCENT",
    "PRIMARY", "PRINT", "PROC", "PROCEDURE", "RAISERROR", "REFERENCES", "RETURN", "RIGHT", "ROLLBACK",
    "SELECT", "SET", "TABLE", "THEN", "TO", "TOP", "TRAN", "TRANSACTION", "TRUNCATE", "UNION", "UNIQUE",
    "UPDATE", "USE", "VALUES", "VIEW", "WHEN", "WHERE", "WHILE", "WITH",
};

// The length of TRANSACTION, the longest word in kReserved. An identifier longer than this is
// never reserved, and each initial letter gets kLongestReserved + 1 length slots, 0 through 11.
constexpr std::size_t kLongestReserved = 11;

// The reserved words ordered by initial letter, then length: the words a name could be are one run.
constexpr auto kReservedByShape = [] {
    // Copied into a std::array because the list itself is const; the sort below runs while
    // compiling, so the ordered table costs nothing at run time.
    std::array<std::string_view, std::size(kReserved)> words{};
    std::copy(std::begin(kReserved), std::end(kReserved), words.begin());
    std::sort(words.begin(), words.end(), [](std::string_view a, std::string_view b) {
        // Orders by initial, then by length, then alphabetically. So AS comes before ADD (length 2
        // before 3), and ADD comes before ALL (same length, A-D before A-L). Every word is upper
        // case, so a[0] - 'A' later gives 0 to 25.
        return a[0] != b[0] ? a[0] < b[0] : a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return words;
}();

// Where the run of each initial letter and length starts in kReservedByShape, at
// letter * (kLongestReserved + 1) + length; the next entry ends it.
constexpr std::size_t kShapes = 26 * (kLongestReserved + 1);
// For each shape (letter * 12 + length), the index of the first word whose shape is not below it.
// The extra entry at kShapes holds the word count and ends the last run. An index fits an unsigned
// char only while kReserved has fewer than 256 words.
constexpr std::array<unsigned char, kShapes + 1> kReservedRuns = [] {
    std::array<unsigned char, kShapes + 1> starts{};
    for (std::size_t shape = 0; shape <= kShapes; ++shape) {
        unsigned char at = 0;
        while (at < kReservedByShape.size() &&
               static_cast<std::size_t>(kReservedByShape[at][0] - 'A') * (kLongestReserved + 1) + kReservedByShape[at].size() < shape) {
            ++at;
        }
        starts[shape] = at;
    }
    return starts;
}();

// The words of one initial letter and length compared with `text`.
[[gnu::noinline]] bool isReservedAmong(std::string_view text, std::size_t shape) {
    // Walks only the run of one shape. For the text "in" (shape 98), it walks from
    // kReservedRuns[98] to kReservedRuns[99], which covers IF, IN and IS.
    for (std::size_t i = kReservedRuns[shape]; i < kReservedRuns[shape + 1]; ++i) {
        if (equalsIgnoreCase(kReservedByShape[i], text)) return true;
    }
    return false;
}

// Inline: the grammar asks it of every name it reads, and most names have no reserved word of
// their initial and length.
[[gnu::always_inline]] inline bool isReserved(const TokenView& token) {
    // The view is taken once; every test below reads it.
    const std::string_view text = token.text;
    // Only an unquoted identifier can be reserved, so [ORDER] or "ORDER" is a name. No reserved
    // word has one letter, and none is longer than kLongestReserved.
    if (token.kind != TokenKind::Identifier || text.size() < 2 || text.size() > kLongestReserved) return false;
    // Clearing bit 0x20 turns a lower-case letter into its capital. A variable's '@' (0x40), '#',
    // '_', a digit or a byte above 127 stays outside A to Z and is refused on the next line.
    const char initial = static_cast<char>(text[0] & ~0x20);  // upper case for a letter
    if (initial < 'A' || initial > 'Z') return false;
    // For "from": ('F' - 'A') * 12 + 4 = 64. Since the length is at most 11, the shape stays below
    // kShapes, and shape + 1 is a valid index.
    const std::size_t shape = static_cast<std::size_t>(initial - 'A') * (kLongestReserved + 1) + text.size();
    // An empty run settles most names without the out-of-line comparison.
    if (kReservedRuns[shape] == kReservedRuns[shape + 1]) return false;
    return isReservedAmong(text, shape);
}

// Reads one text from start to end. It pulls tokens from its own lexer into a ring, and it hands
// out statements through each(), which run() and splitStatements() both use.
class Parser {
public:
    // text_ only views the caller's text, and tokenText() and dataType() slice it. So the text
    // must outlive the Parser; run() gives the Script its own copy.
    explicit Parser(std::string_view text) : text_(text), lexer_(text) {}

    Script run() {
        // The Script keeps a copy of the whole text next to its statements.
        Script script{std::string(text_), {}};
        each([&](StatementPtr statement) { script.statements.push_back(std::move(statement)); });
        return script;
    }

    // Parses the statements in order, handing each to `take`.
    template <typename Take>
    void each(Take take) {
        // The try also covers the statements already handed to `take`. Only the exception decides
        // what the caller sees.
        try {
            for (;;) {
                while (peek().is(TokenKind::Punct, ";")) next();
                // The End token ends the loop. Any other token must start a statement, or
                // statement() fails at it.
                if (peek().kind == TokenKind::End) break;
                take(statement());
            }
        } catch (...) {
            // A text that cannot be read as tokens is refused for its first such fault, wherever
            // the grammar stopped: the rest of the text is read before the grammar's error stands.
            if (!lexerFailed_) {
                // The rest of the text is drained through the lexer's single-token call. If the
                // lexer throws while draining, that exception leaves the handler in place of the
                // grammar's.
                TokenView rest;
                std::string unquoted;
                while (lexer_.next(rest, unquoted)) {
                }
            }
            // When the rest of the text lexed without fault, the grammar's own error goes out
            // unchanged.
            throw;
        }
    }

private:
    // ---- token helpers ----
    // Tokens are read into a small ring by one call to the lexer for several, up to kReadAhead
    // beyond the furthest the grammar looks (two ahead): a token it has taken stays readable until
    // about twenty more are taken. A token error found ahead wins over a grammar error before it,
    // as it does when the grammar fails first (each() reads the rest of the text then).
    static constexpr std::size_t kRing = 32;
    // Each refill reads this far past the token asked for. With a ring of 32, a taken token
    // survives until the ring wraps back onto its slot.
    static constexpr std::size_t kReadAhead = 8;

    // The token ahead is cached in current_, so repeated tests of one token cost a pointer read.
    [[gnu::always_inline]] const TokenView& peek(std::size_t ahead = 0) {  // asked several times per token
        if (ahead == 0 && current_) return *current_;
        // A look past what the ring holds triggers a refill first.
        if (at_ + ahead >= read_) readUpTo(at_ + ahead);
        // Once the End token is in the ring, read_ stops growing. A look past End is clamped to
        // it: with End at index 10 and read_ at 11, peek(2) from index 10 returns slot 10.
        const TokenView& token = ring_.slots[std::min(at_ + ahead, read_ - 1) % kRing];  // past the End token: End again
        if (ahead == 0) current_ = &token;
        return token;
    }
    // Out of line, because the inline callers reach it only once per several tokens.
    [[gnu::noinline]] void readUpTo(std::size_t index) {
        // Reads kReadAhead tokens beyond the one needed, so the next several peeks find them
        // already read.
        index += kReadAhead;
        // Loops because one lexer call fills only up to the ring's end and then wraps. The loop
        // stops at End even if fewer tokens exist than asked.
        while (read_ <= index && !ended_) {
            const std::size_t slot = read_ % kRing;
            // For example, with read_ at 30 and index at 40, the first call fills slots 30 and 31
            // (count 2). The next fills slots 0 to 8 (count 9).
            const std::size_t count = std::min(index + 1 - read_, kRing - slot);  // up to the ring's end
            try {
                // The lexer writes up to `count` slots and their unquoted strings, and returns how
                // many it wrote. It can write fewer when it reaches End.
                read_ += lexer_.next(&ring_.slots[slot], &unquoted_[slot], count);
            } catch (...) {
                // Marks that the lexer itself threw. each() then does not drain the text again,
                // and the lexer's error goes out.
                lexerFailed_ = true;
                throw;
            }
            // The last token written tells whether the text is exhausted.
            ended_ = ring_.slots[(read_ - 1) % kRing].kind == TokenKind::End;
        }
    }
    // The token tests below are inline: the grammar asks a few hundred of them per statement.
    [[gnu::always_inline]] const TokenView& next() {
        // At End, the position does not move, so repeated next() calls at End keep returning End.
        // The grammar's loops rely on this and fail there instead.
        const TokenView& token = peek();
        if (token.kind != TokenKind::End) {
            ++at_;
            // Points current_ at the next slot if it is already read. Otherwise current_ is
            // cleared, so the next peek() reads it.
            current_ = at_ < read_ ? &ring_.slots[at_ % kRing] : nullptr;
        }
        // The end of the last token taken. statement() uses it for endOffset, and dataType() uses
        // it to slice the written type.
        lastEnd_ = token.endOffset;
        return token;
    }
    // isWord is the keyword test. Quoted names and variables are separate token kinds or
    // spellings, so [SELECT] does not pass here.
    [[gnu::always_inline]] bool word(std::string_view w, std::size_t ahead = 0) { return peek(ahead).isWord(w); }
    [[gnu::always_inline]] bool punct(std::string_view p, std::size_t ahead = 0) { return peek(ahead).is(TokenKind::Punct, p); }
    [[gnu::always_inline]] bool op(std::string_view o, std::size_t ahead = 0) { return peek(ahead).is(TokenKind::Operator, o); }
    // Takes the keyword only if it is ahead. The accept helpers let an optional word be skipped in
    // one call.
    [[gnu::always_inline]] bool acceptWord(std::string_view w) {
        if (!word(w)) return false;
        next();
        return true;
    }
    [[gnu::always_inline]] bool acceptPunct(std::string_view p) {
        if (!punct(p)) return false;
        next();
        return true;
    }
    // Raises a syntax error at the token ahead. The grammar calls this wherever it finds a token
    // it cannot take; the attribute lets callers skip a return after it.
    [[noreturn]] void fail() {
        const TokenView& token = peek();
        // The token's text is cut from the source as written, so a quoted name appears with its
        // quotes. At End, the error names the end of text.
        std::string near = token.kind == TokenKind::End ? std::string("end of text") : tokenText(token);
        syntaxError(near, token.position);
    }
    // The number ahead as a whole integer that fits Int (a type's length, an IDENTITY seed);
    // otherwise a syntax error at it, as "VARCHAR(1.5)" or a length of 20 digits is.
    template <typename Int>
    Int integerLiteral() {
        // Only a Number token qualifies. A minus sign is handled by signedInteger(), since
        // from_chars here would see no sign.
        const TokenView& token = peek();
        if (token.kind != TokenKind::Number) fail();
        Int value{};
        // from_chars reads digits only. "1.5" stops at the '.', and a value too large for Int
        // reports result_out_of_range.
        const auto [end, error] = std::from_chars(token.text.data(), token.text.data() + token.text.size(), value);
        // The whole token must be read, so "1.5" and "1e3" fail, as does a 20-digit length for
        // int.
        if (error != std::errc() || end != token.text.data() + token.text.size()) fail();
        next();
        return value;
    }
    std::string tokenText(const TokenView& token) const {
        // The span from the token's offset to its end, in the original text.
        return std::string(text_.substr(token.position.offset, token.endOffset - token.position.offset));
    }
    void expectWord(std::string_view w) {
        if (!acceptWord(w)) fail();
    }
    void expectPunct(std::string_view p) {
        if (!acceptPunct(p)) fail();
    }
    // A quoted identifier is a name even when its content is a reserved word. A bare reserved word
    // is not, which is what ends aliases and argument lists.
    [[gnu::always_inline]] bool isName(const TokenView& token) const {
        return token.kind == TokenKind::QuotedIdentifier || (token.kind == TokenKind::Identifier && !isReserved(token));
    }
    // Copies the text into a string, because the token's view may point into the ring, which is
    // overwritten later.
    std::string name() {
        if (!isName(peek())) fail();
        return std::string(next().text);
    }
    // Returns a fresh ObjectName, for callers that need the name as a value rather than filling a
    // statement's member.
    ObjectName objectName() {
        ObjectName object;
        objectName(object);
        return object;
    }
    // Into the empty name where it stays: a statement's target, a table source.
    void objectName(ObjectName& object) {
        // The name's position is that of its first part.
        object.position = peek().position;
        object.parts.push_back(name());
        while (punct(".")) {
            next();
            // The second dot of "tempdb..##x" is taken here with no name after the first one, so
            // the parts become tempdb, dbo, ##x.
            if (punct(".")) {  // tempdb..##x: the schema left out
                object.parts.push_back("dbo");
                continue;
            }
            object.parts.push_back(name());
        }
        // Five or more parts, such as a.b.c.d.e, are refused. The error quotes the joined name.
        if (object.parts.size() > 4) syntaxError(object.text(), object.position);
    }
    // An alias after AS, or a name that is not a reserved word; a string also names a column.
    bool optionalAlias(std::string& alias, bool allowString) {
        // After AS the alias is required: a name, or with allowString a string of either kind.
        if (acceptWord("AS")) {
            // A string is only an alias where allowString is set, that is, for a select item.
            // Table aliases must be names.
            if (allowString && (peek().kind == TokenKind::String || peek().kind == TokenKind::NString)) {
                alias = next().text;
                return true;
            }
            alias = name();
            return true;
        }
        // Without AS, only a name that is not reserved counts. That is how "FROM t WHERE ..."
        // leaves WHERE to the grammar. A bare N'...' is not taken here, unlike after AS.
        if (isName(peek()) || (allowString && peek().kind == TokenKind::String)) {
            alias = next().text;
            return true;
        }
        return false;
    }
    // Makes an expression node with only its kind and position set; the caller fills the rest.
    ExprPtr node(ExprKind kind, const Position& position) {
        // `new Expr`, not make_unique, here and for the other nodes: every member has its
        // initializer, and make_unique's value-initialization would zero the whole node first.
        ExprPtr expr(new Expr);
        expr->kind = kind;
        expr->position = position;
        return expr;
    }
    // A node with its text, which is made in place rather than assigned.
    ExprPtr node(ExprKind kind, const Position& position, std::string_view text) { return ExprPtr(new Expr(kind, position, text)); }

    // ---- statements ----
    StatementPtr statement() {
        // The start position is copied before any token is taken, because `first` refers to a ring
        // slot.
        const TokenView& first = peek();  // read only before the statement's own tokens are taken
        const Position start = first.position;
        StatementPtr result;
        // A statement opening with "(SELECT" is a query. A parenthesis followed by anything else
        // is not a name, so it reaches fail().
        if (first.isWord("SELECT") || (punct("(") && word("SELECT", 1))) {
            result = make(StatementKind::Select);
            result->query = query();
        } else if (first.isWord("INSERT")) {
            result = insertStatement();
        } else if (first.isWord("UPDATE")) {
            result = updateStatement();
        } else if (first.isWord("DELETE")) {
            result = deleteStatement();
        } else if (first.isWord("TRUNCATE")) {
            result = make(StatementKind::Truncate);
            next();
            expectWord("TABLE");
            objectName(result->target);
        } else if (first.isWord("CREATE")) {
            result = createStatement();
        } else if (first.isWord("DROP")) {
            result = dropStatement();
        } else if (first.isWord("ALTER")) {
            result = alterStatement();
        } else if (first.isWord("IF")) {
            result = ifStatement();
        } else if (first.isWord("BEGIN") && (word("TRAN", 1) || word("TRANSACTION", 1))) {
            result = transactionStatement(StatementKind::BeginTransaction);
        } else if (first.isWord("COMMIT")) {
            result = transactionStatement(StatementKind::CommitTransaction);
        } else if (first.isWord("ROLLBACK")) {
            result = transactionStatement(StatementKind::RollbackTransaction);
        } else if (first.isWord("BEGIN")) {
            // Any other BEGIN opens a block that runs to its END.
            result = blockStatement();
        } else if (first.isWord("EXEC") || first.isWord("EXECUTE")) {
            result = make(StatementKind::Call);
            next();
            callRest(*result);
        } else if (isName(first) && first.kind == TokenKind::Identifier && first.text[0] != '@') {
            result = make(StatementKind::Call);
            callRest(*result);
        } else {
            fail();
        }
        // Overrides the position make() gave. CREATE and DROP call make() after taking their first
        // words, so their own position would point at a later token.
        result->position = start;
        // The end of the statement's last token. An IF that looked for ELSE has also taken the
        // semicolons after its branch.
        result->endOffset = lastEnd_;
        return result;
    }

    // Positioned at the token ahead when made; statement() resets this for the whole statement.
    StatementPtr make(StatementKind kind) {
        StatementPtr statement(new Statement);
        statement->kind = kind;
        statement->position = peek().position;
        return statement;
    }

    // The call's target goes into call.target, and the argument list follows it with no
    // parentheses.
    void callRest(Statement& call) {
        objectName(call.target);
        // Arguments: values separated by commas; a name without quotes is taken as text.
        auto startsArgument = [this] {
            const TokenView& t = peek();
            return t.kind == TokenKind::String || t.kind == TokenKind::NString || t.kind == TokenKind::Number ||
                   t.kind == TokenKind::QuotedIdentifier || op("-") || t.isWord("NULL") ||
                   (t.kind == TokenKind::Identifier && !isReserved(t));
        };
        // A call with no arguments ends at a reserved word, a punctuation mark or End. So "EXEC p
        // SELECT 1" reads as two statements.
        if (!startsArgument()) return;
        for (;;) {
            CallArgument argument;
            // A named argument "@p = value" keeps its name with the @ sign; the '=' is then
            // skipped.
            if (peek().kind == TokenKind::Identifier && peek().text[0] == '@' && op("=", 1)) {
                argument.name = next().text;
                next();
            }
            argument.value = callValue();
            // OUTPUT or OUT after a value marks it as an output argument. They are not reserved,
            // so the test is by word.
            if (word("OUTPUT") || word("OUT")) {
                next();
                argument.output = true;
            }
            call.arguments.push_back(std::move(argument));
            // Arguments continue only after a comma. A later argument is not checked by
            // startsArgument, and callValue() decides what it is.
            if (!acceptPunct(",")) break;
        }
    }

    ExprPtr callValue() {
        const TokenView& t = peek();
        // An unquoted name is kept as text in a Column node, dotted parts and all. So "dbo.T"
        // gives the text dbo.T, and NULL is left to unary().
        if (t.kind == TokenKind::Identifier && t.text[0] != '@' && !t.isWord("NULL")) {
            ObjectName bare = objectName();  // p_DropTable ##Z1 and p_DropTable dbo.T: the name as text
            auto value = node(ExprKind::Column, bare.position);
            value->text = bare.text();
            return value;
        }
        // A quoted identifier's value is kept as text, just as a bare name is.
        if (t.kind == TokenKind::QuotedIdentifier) {
            auto value = node(ExprKind::Column, t.position);
            value->text = next().text;
            return value;
        }
        // Anything else is an ordinary operand: a number, a string, a variable, NULL or a signed
        // value.
        return unary();
    }

    StatementPtr insertStatement() {
        auto insert = make(StatementKind::Insert);
        next();
        // INTO is optional: "INSERT t VALUES (1)" reads.
        acceptWord("INTO");
        objectName(insert->target);
        // After a target, only the WITH ( form counts as hints, because a bare "(" starts the
        // column list.
        tableHints(insert->targetHints, true);
        // "INSERT t (SELECT ...)" has no column list. The parenthesis starts the source query.
        if (punct("(") && !word("SELECT", 1)) {
            next();
            do {
                insert->columns.push_back(name());
            } while (acceptPunct(","));
            expectPunct(")");
        }
        // Each row of VALUES is a parenthesised list. "VALUES (1, 2), (3, 4)" gives two rows of
        // two expressions.
        if (acceptWord("VALUES")) {
            do {
                expectPunct("(");
                std::vector<ExprPtr> row;
                do {
                    row.push_back(expression());
                } while (acceptPunct(","));
                expectPunct(")");
                insert->values.push_back(std::move(row));
            } while (acceptPunct(","));
        } else if (word("DEFAULT")) {
            next();
            expectWord("VALUES");
            insert->defaultValues = true;
        } else if (word("SELECT") || punct("(")) {
            insert->query = query();
        } else {
            fail();
        }
        return insert;
    }

    ExprPtr optionalTop() {
        // TOP takes either a parenthesised expression or a bare number. "TOP @n" fails on the next
        // test, while "TOP (@n)" reads.
        if (!acceptWord("TOP")) return nullptr;
        if (acceptPunct("(")) {
            ExprPtr count = expression();
            expectPunct(")");
            return count;
        }
        if (peek().kind != TokenKind::Number) fail();
        auto count = node(ExprKind::Number, peek().position);
        // The number is kept as written.
        count->text = next().text;
        return count;
    }

    StatementPtr updateStatement() {
        auto update = make(StatementKind::Update);
        next();
        update->top = optionalTop();
        objectName(update->target);
        tableHints(update->targetHints, true);
        expectWord("SET");
        do {
            Assignment assignment;
            assignment.position = peek().position;
            // SET @v = ... is refused before name() would read the variable as a column.
            if (peek().kind == TokenKind::Identifier && peek().text[0] == '@') {
                unsupported("SET " + std::string(peek().text), peek().position, "this engine");
            }
            // The column may be dotted, as in t.c; each part is kept.
            assignment.column.push_back(name());
            while (acceptPunct(".")) assignment.column.push_back(name());
            // Only '=' assigns. Any other operator token here is a syntax error.
            if (!op("=")) fail();
            next();
            assignment.value = expression();
            update->assignments.push_back(std::move(assignment));
        } while (acceptPunct(","));
        // UPDATE ... FROM joins other tables to the target.
        if (acceptWord("FROM")) update->from = tableSources();
        if (acceptWord("WHERE")) update->where = expression();
        return update;
    }

    StatementPtr deleteStatement() {
        auto remove = make(StatementKind::Delete);
        next();
        remove->top = optionalTop();
        // The first FROM is optional. A second FROM after the target lists the sources of the join
        // form: "DELETE t FROM t JOIN u ON ...".
        acceptWord("FROM");
        objectName(remove->target);
        tableHints(remove->targetHints, true);
        if (acceptWord("FROM")) remove->from = tableSources();
        if (acceptWord("WHERE")) remove->where = expression();
        return remove;
    }

    StatementPtr createStatement() {
        // Takes CREATE itself. Each branch then makes its statement at the word after it, and
        // statement() moves the position back.
        next();
        if (acceptWord("TABLE")) {
            auto create = make(StatementKind::CreateTable);
            objectName(create->target);
            expectPunct("(");
            do {
                // Table constraints are told from column definitions by their first word. A column
                // can't be named by one of these words, since they are reserved.
                if (word("CONSTRAINT") || word("PRIMARY") || word("UNIQUE")) {
                    tableConstraint(*create);
                } else {
                    create->columnDefs.push_back(columnDefinition(true));
                }
            } while (acceptPunct(","));
            expectPunct(")");
            return create;
        }
        if (acceptWord("VIEW")) {
            auto view = make(StatementKind::CreateView);
            objectName(view->target);
            // A column list after a view's name is refused at its parenthesis.
            if (punct("(")) unsupported("CREATE VIEW column list", peek().position, "this engine");
            expectWord("AS");
            view->query = query();
            return view;
        }
        // UNIQUE and one of CLUSTERED or NONCLUSTERED may come before INDEX. Without INDEX after
        // them, the statement fails.
        bool unique = acceptWord("UNIQUE");
        // The || stops after the first word accepted, so only one of the two is read.
        acceptWord("CLUSTERED") || acceptWord("NONCLUSTERED");
        if (acceptWord("INDEX")) {
            auto index = make(StatementKind::CreateIndex);
            index->uniqueIndex = unique;
            index->indexName = name();
            expectWord("ON");
            objectName(index->target);
            // Index columns may carry ASC or DESC, which nameList() reads and drops.
            index->columns = nameList(true);
            return index;
        }
        fail();
    }

    std::vector<std::string> nameList(bool allowOrder) {
        std::vector<std::string> names;
        expectPunct("(");
        do {
            names.push_back(name());
            // The order word is read and dropped. If ASC is not there, DESC is tried.
            if (allowOrder && !acceptWord("ASC")) acceptWord("DESC");
        } while (acceptPunct(","));
        expectPunct(")");
        return names;
    }

    void tableConstraint(Statement& create) {
        // The constraint's name is read and dropped.
        if (acceptWord("CONSTRAINT")) name();
        if (acceptWord("PRIMARY")) {
            expectWord("KEY");
            acceptWord("CLUSTERED") || acceptWord("NONCLUSTERED");
            // PRIMARY KEY replaces any earlier one, while each UNIQUE list is added to uniqueKeys.
            create.primaryKey = nameList(true);
        } else if (acceptWord("UNIQUE")) {
            acceptWord("CLUSTERED") || acceptWord("NONCLUSTERED");
            create.uniqueKeys.push_back(nameList(true));
        } else {
            // Any other constraint is refused, quoting its first word.
            unsupported(tokenText(peek()) + " constraint", peek().position, "this engine");
        }
    }

    // In CAST and CONVERT a text type without a length holds 30 characters; declared, it holds 1.
    SqlType dataType(std::string* written, bool inCast = false) {
        // The start of the type's first token, used both for the error and for slicing the written
        // text.
        const Position start = peek().position;
        std::string typeName = name();
        // DOUBLE PRECISION is two words, but it takes the one name DOUBLE.
        if (equalsIgnoreCase(typeName, "DOUBLE") && word("PRECISION")) next();
        // A length of MAX is stored as -1. Missing arguments stay 0, and count says how many were
        // given.
        int args[2] = {0, 0};
        int count = 0;
        if (acceptPunct("(")) {
            do {
                if (acceptWord("MAX")) {
                    args[count] = -1;
                } else {
                    args[count] = integerLiteral<int>();
                }
                ++count;
            } while (count < 2 && acceptPunct(","));
            expectPunct(")");
        }
        // "CAST(x AS VARCHAR)" goes on as if it were VARCHAR(30). Outside CAST and CONVERT, count
        // stays 0, and typeFromName decides the default.
        if (inCast && count == 0) {
            // The first call only learns the type's kind, so the default length applies only to
            // the four text kinds.
            std::optional<SqlType> plain = typeFromName(typeName, 0, 0, 0);
            if (plain && (plain->kind == TypeKind::Char || plain->kind == TypeKind::VarChar ||
                          plain->kind == TypeKind::NChar || plain->kind == TypeKind::NVarChar)) {
                count = 1;
                args[0] = 30;
            }
        }
        std::optional<SqlType> type = typeFromName(typeName, count, args[0], args[1]);
        if (!type) unsupported("data type " + typeName, start, "this engine");
        // The type as written, spacing included. For example, "DECIMAL(10, 2)" from its name to
        // its ')'.
        if (written) *written = std::string(text_.substr(start.offset, lastEnd_ - start.offset));
        return *type;
    }

    // With full set, every column option is read. ALTER COLUMN passes false, so only NULL and NOT
    // NULL follow the type.
    ColumnDef columnDefinition(bool full) {
        ColumnDef column;
        column.position = peek().position;
        column.name = name();
        column.type = dataType(&column.typeText);
        for (;;) {
            if (acceptWord("NULL")) {
                column.explicitNull = true;
            } else if (word("NOT") && word("NULL", 1)) {
                next();
                next();
                column.notNull = true;
            } else if (!full) {
                break;
            } else if (acceptWord("COLLATE")) {
                name();  // the engine's own text comparison applies whatever collation is named
            } else if (acceptWord("IDENTITY")) {
                column.identity = true;
                if (acceptPunct("(")) {
                    // Parenthesised IDENTITY needs both a seed and an increment; either may be
                    // negative.
                    column.seed = signedInteger();
                    expectPunct(",");
                    column.increment = signedInteger();
                    expectPunct(")");
                }
            } else if (acceptWord("CONSTRAINT")) {
                // A named constraint's name is dropped. The loop then reads the constraint itself,
                // as in "CONSTRAINT pk PRIMARY KEY".
                name();
            } else if (acceptWord("PRIMARY")) {
                expectWord("KEY");
                acceptWord("CLUSTERED") || acceptWord("NONCLUSTERED");
                column.primaryKey = true;
            } else if (acceptWord("UNIQUE")) {
                acceptWord("CLUSTERED") || acceptWord("NONCLUSTERED");
                column.unique = true;
            } else if (acceptWord("DEFAULT")) {
                // DEFAULT takes one operand, not a whole expression. "DEFAULT (1 + 2)" reads, but
                // "DEFAULT 1 + 2" leaves '+' ahead and the column list fails there.
                column.defaultValue = unary();
            } else if (word("CHECK") || word("REFERENCES") || word("FOREIGN")) {
                // These constraints are refused, with their first word upper-cased.
                unsupported(upper(peek().text) + " constraint", peek().position, "this engine");
            } else {
                break;
            }
        }
        return column;
    }

    long long signedInteger() {
        bool negative = false;
        if (op("-")) {
            next();
            negative = true;
        }
        // The magnitude must fit long long before it is negated. "-5" reads 5, then gives -5.
        const long long value = integerLiteral<long long>();
        return negative ? -value : value;
    }

    StatementPtr dropStatement() {
        next();
        StatementKind kind;
        if (acceptWord("TABLE")) {
            kind = StatementKind::DropTable;
        } else if (acceptWord("VIEW")) {
            kind = StatementKind::DropView;
        } else if (acceptWord("INDEX")) {
            kind = StatementKind::DropIndex;
        } else {
            fail();
        }
        // Made after DROP and its kind word have been taken; statement() moves the position back
        // to DROP.
        auto drop = make(kind);
        // IF EXISTS needs both words, so an IF that starts another statement is not taken.
        if (word("IF") && word("EXISTS", 1)) {
            next();
            next();
            drop->ifExists = true;
        }
        do {
            drop->names.push_back(objectName());
            // In "DROP INDEX i ON t", the table's name is put in front of the index's parts.
            if (kind == StatementKind::DropIndex && acceptWord("ON")) {  // DROP INDEX i ON t
                ObjectName table = objectName();
                drop->names.back().parts.push_front(table.name());
            }
        } while (acceptPunct(","));
        // The first name is also the target. A list such as "DROP TABLE a, b" keeps every name in
        // names.
        drop->target = drop->names.front();
        return drop;
    }

    StatementPtr alterStatement() {
        next();
        expectWord("TABLE");
        ObjectName table = objectName();
        if (acceptWord("ADD")) {
            auto add = make(StatementKind::AlterAdd);
            add->target = table;
            // ADD followed by a constraint is refused. ADD followed by columns reads one or more
            // column definitions.
            if (word("CONSTRAINT") || word("PRIMARY")) unsupported("ADD CONSTRAINT", peek().position, "this engine");
            do {
                add->columnDefs.push_back(columnDefinition(true));
            } while (acceptPunct(","));
            return add;
        }
        if (acceptWord("ALTER")) {
            expectWord("COLUMN");
            auto alter = make(StatementKind::AlterColumn);
            alter->target = table;
            alter->columnDefs.push_back(columnDefinition(false));
            return alter;
        }
        if (acceptWord("DROP")) {
            auto drop = make(StatementKind::AlterDropColumn);
            drop->target = table;
            // Only DROP COLUMN is read. "DROP CONSTRAINT" or any other form is refused, quoting
            // its word.
            if (!acceptWord("COLUMN")) unsupported("ALTER TABLE DROP " + tokenText(peek()), peek().position, "this engine");
            do {
                drop->columns.push_back(name());
            } while (acceptPunct(","));
            return drop;
        }
        fail();
    }

    StatementPtr ifStatement() {
        auto branch = make(StatementKind::If);
        next();
        branch->condition = expression();
        // The branch taken when the condition holds is a single statement; a BEGIN ... END block
        // serves for more.
        branch->body.push_back(statement());
        while (punct(";")) next();
        // The body holds one statement, or two when there is an ELSE.
        if (acceptWord("ELSE")) branch->body.push_back(statement());
        return branch;
    }

    // BEGIN TRAN[SACTION] [name], COMMIT [TRAN[SACTION] [name] | WORK], ROLLBACK likewise. The name
    // only labels the transaction, as on the server.
    StatementPtr transactionStatement(StatementKind kind) {
        auto statement = make(kind);
        next();
        if (acceptWord("TRAN") || acceptWord("TRANSACTION")) {
            const TokenView& name = peek();
            // An optional name that is not reserved. "BEGIN TRAN t1" takes t1, while "BEGIN TRAN
            // SELECT 1" leaves SELECT as the next statement.
            if (name.kind == TokenKind::QuotedIdentifier || (name.kind == TokenKind::Identifier && !isReserved(name))) next();
        } else if (kind != StatementKind::BeginTransaction) {
            // WORK is only taken by COMMIT or ROLLBACK written without TRAN.
            acceptWord("WORK");
        }
        return statement;
    }

    StatementPtr blockStatement() {
        auto block = make(StatementKind::Block);
        next();
        for (;;) {
            // Empty statements inside a block are skipped, as each() does at the top level.
            while (acceptPunct(";")) {
            }
            if (acceptWord("END")) break;
            // Reaching the end of the text before END is a syntax error at the end of text.
            if (peek().kind == TokenKind::End) fail();
            // Calls statement() itself, so blocks and IFs may nest to any depth.
            block->body.push_back(statement());
        }
        return block;
    }

    // ---- queries ----
    std::unique_ptr<Query> query() {
        std::unique_ptr<Query> result(new Query);
        result->position = peek().position;
        // A parenthesised query stands alone. The Query made above is dropped, and the inner one
        // is returned.
        if (punct("(")) {  // (SELECT ...) as a whole statement or INSERT source
            next();
            auto inner = query();
            expectPunct(")");
            // A set operation or ORDER BY after the parenthesis is refused on the next line.
            if (!word("UNION") && !word("EXCEPT") && !word("INTERSECT") && !word("ORDER")) return inner;
            unsupported("parenthesised query in a set operation", inner->position, "this engine");
        }
        // emplace_back then select() fills the new entry in place, with no move.
        select(result->selects.emplace_back());
        for (;;) {
            if (word("UNION")) {
                next();
                // UNION ALL is distinct from UNION. EXCEPT and INTERSECT take no ALL here.
                result->ops.push_back(acceptWord("ALL") ? SetOp::UnionAll : SetOp::Union);
            } else if (acceptWord("EXCEPT")) {
                result->ops.push_back(SetOp::Except);
            } else if (acceptWord("INTERSECT")) {
                result->ops.push_back(SetOp::Intersect);
            } else {
                break;
            }
            // Each operand after a set operator must be a plain SELECT.
            if (punct("(")) unsupported("parenthesised query in a set operation", peek().position, "this engine");
            select(result->selects.emplace_back());
        }
        // ORDER BY is read once, after the last SELECT, and belongs to the whole query.
        if (word("ORDER") && word("BY", 1)) {
            next();
            next();
            do {
                OrderItem item;
                item.expr = expression();
                if (acceptWord("DESC")) {
                    item.descending = true;
                } else {
                    acceptWord("ASC");
                }
                result->orderBy.push_back(std::move(item));
            } while (acceptPunct(","));
        }
        // OPTION and FOR clauses are refused at their first word.
        if (word("OPTION") || word("FOR")) unsupported(upper(peek().text) + " clause", peek().position, "this engine");
        return result;
    }

    // Read into its place in the query, which saves moving the select there.
    void select(Select& s) {
        s.position = peek().position;
        expectWord("SELECT");
        if (acceptWord("DISTINCT")) {
            s.distinct = true;
        } else {
            // ALL is the default and is read only to skip it.
            acceptWord("ALL");
        }
        s.top = optionalTop();
        // PERCENT and WITH TIES are read only after a TOP.
        if (s.top) {
            if (acceptWord("PERCENT")) s.topPercent = true;
            if (word("WITH") && word("TIES", 1)) {
                next();
                next();
                s.withTies = true;
            }
        }
        s.items.reserve(8);  // one allocation for most select lists
        do {
            // Each item is read into a new entry in place.
            selectItem(s.items.emplace_back());
        } while (acceptPunct(","));
        // SELECT ... INTO names a table to create from the result.
        if (acceptWord("INTO")) s.into = objectName();
        if (acceptWord("FROM")) s.from = tableSources();
        if (acceptWord("WHERE")) s.where = expression();
        // GROUP BY needs both words, like ORDER BY.
        if (word("GROUP") && word("BY", 1)) {
            next();
            next();
            s.groupBy.reserve(4);  // one allocation for most key lists
            do {
                s.groupBy.push_back(expression());
            } while (acceptPunct(","));
        }
        if (acceptWord("HAVING")) s.having = expression();
    }

    void selectItem(SelectItem& item) {
        item.position = peek().position;
        // IDENTITY(type[, seed, increment]) as a select item. The type comes first, and the seed
        // and increment are optional together.
        if (word("IDENTITY") && punct("(", 1)) {
            next();
            next();
            item.identity = true;
            item.identityType = dataType(nullptr);
            if (acceptPunct(",")) {
                item.seed = signedInteger();
                expectPunct(",");
                item.increment = signedInteger();
            }
            expectPunct(")");
            // The IDENTITY column must be named; a string works as its name too.
            if (!optionalAlias(item.alias, true)) unsupported("IDENTITY without a column name", item.position, "this engine");
            return;
        }
        const TokenView& first = peek();
        // The "Total = a + b" form: a name or string followed by '='.
        bool aliasFirst = (isName(first) || first.kind == TokenKind::String) && op("=", 1);
        if (aliasFirst) {
            // "@v = expr" in a select list is a variable assignment and is refused.
            if (first.kind == TokenKind::Identifier && first.text[0] == '@') {
                unsupported("variable assignment " + std::string(first.text), first.position, "this engine");
            }
            item.alias = next().text;
            next();  // =
            item.expr = expression();
            return;
        }
        // Only here may the item's first primary be '*', as in "SELECT *".
        item.expr = expression(true);
        // A star takes no alias; an expression may take one, with or without AS.
        if (item.expr->kind != ExprKind::Star) optionalAlias(item.alias, true);
    }

    std::vector<TableRefPtr> tableSources() {
        std::vector<TableRefPtr> sources;
        do {
            // Comma-separated sources are kept side by side, each possibly a chain of joins.
            sources.push_back(joinedTable());
        } while (acceptPunct(","));
        return sources;
    }

    TableRefPtr joinedTable() {
        // Joins chain to the left: "a JOIN b ON x JOIN c ON y" gives Join(Join(a, b), c).
        TableRefPtr left = tablePrimary();
        for (;;) {
            JoinKind kind;
            // The join's position is that of its first word, such as LEFT or INNER.
            const Position position = peek().position;
            if (word("JOIN")) {
                kind = JoinKind::Inner;
            } else if (word("INNER") && word("JOIN", 1)) {
                next();
                kind = JoinKind::Inner;
            } else if (word("LEFT") || word("RIGHT") || word("FULL")) {
                // LEFT, RIGHT or FULL, with OUTER optional, must be followed by JOIN.
                kind = word("LEFT") ? JoinKind::Left : (word("RIGHT") ? JoinKind::Right : JoinKind::Full);
                next();
                acceptWord("OUTER");
                if (!word("JOIN")) fail();
            } else if (word("CROSS") && word("JOIN", 1)) {
                next();
                kind = JoinKind::Cross;
            } else if (word("CROSS") || word("OUTER")) {
                unsupported(upper(peek().text) + " APPLY", peek().position, "this engine");
            } else {
                return left;
            }
            // Takes JOIN itself, which each branch above left ahead.
            next();  // JOIN
            TableRefPtr join(new TableRef);
            join->kind = TableRef::Kind::Join;
            join->position = position;
            join->join = kind;
            join->left = std::move(left);
            join->right = tablePrimary();
            // A CROSS JOIN has no ON; every other kind requires one.
            if (kind != JoinKind::Cross) {
                expectWord("ON");
                join->on = expression();
            }
            left = std::move(join);
        }
    }

    TableRefPtr tablePrimary() {
        TableRefPtr ref(new TableRef);
        ref->position = peek().position;
        if (punct("(")) {
            // A parenthesis followed by SELECT or another parenthesis is a derived table.
            // Otherwise it wraps a join: "(a JOIN b ON x)".
            if (word("SELECT", 1) || punct("(", 1)) {
                next();
                ref->kind = TableRef::Kind::Derived;
                ref->query = query();
                expectPunct(")");
                // A derived table must have an alias; a string does not count as one here.
                if (!optionalAlias(ref->alias, false)) {
                    unsupported("derived table without an alias", ref->position, "this engine");
                }
                return ref;
            }
            next();
            TableRefPtr inner = joinedTable();
            expectPunct(")");
            // A parenthesised join is returned as its inner node. The TableRef made above is
            // dropped.
            return inner;
        }
        ref->kind = TableRef::Kind::Table;
        objectName(ref->table);
        // The alias comes before any hints: "t AS x WITH (NOLOCK)".
        if (!word("WITH")) optionalAlias(ref->alias, false);
        tableHints(ref->hints, false);
        return ref;
    }

    // WITH (NOLOCK, ...) or the older (NOLOCK) form after a table name.
    void tableHints(std::vector<TableHint>& hints, bool afterTarget) {
        // The WITH ( form, read both after a target and after a table source.
        bool withWord = word("WITH") && punct("(", 1);
        // The bare "(NOLOCK)" form is read only after a table source. After an INSERT target, "(a,
        // b)" is the column list.
        bool bare = punct("(") && peek(1).kind == TokenKind::Identifier && !word("SELECT", 1) && !afterTarget;
        if (!withWord && !bare) return;
        if (withWord) next();
        next();  // (
        do {
            TableHint hint;
            hint.position = peek().position;
            // Hint names are upper-cased, so nolock and NOLOCK match.
            hint.text = upper(name());
            // A hint's parenthesised argument is skipped by depth. The loop also stops at End,
            // where expectPunct then fails.
            if (acceptPunct("(")) {  // INDEX(IX_Name)
                int depth = 1;
                while (depth > 0 && peek().kind != TokenKind::End) {
                    if (punct("(")) ++depth;
                    if (punct(")")) --depth;
                    next();
                }
            } else if (op("=")) {
                next();
                next();
            }
            hints.push_back(std::move(hint));
        } while (acceptPunct(","));
        expectPunct(")");
    }

    // ---- expressions ----
    // How tightly each binary operator binds, loosest first. The predicates (a comparison, IN,
    // BETWEEN, LIKE, IS NULL) take operands of the additive level and do not chain: only AND and OR
    // follow one. NOT in front of a predicate binds looser than the predicate.
    enum Level { kNone, kOr, kAnd, kNot, kPredicate, kAdditive, kMultiplicative };

    // allowStar_ is read and cleared by the first primary, so only the expression's leading
    // operand may be a bare '*'.
    ExprPtr expression(bool allowStar = false) {
        allowStar_ = allowStar;
        return operation(kOr);
    }

    // `op` is a literal or a view of the statement's text (an operator is never unquoted into the
    // ring's buffers), so it stays valid while the right operand is read.
    ExprPtr binary(std::string_view op, ExprPtr left, ExprPtr right, const Position& position) {
        // The operator's spelling is the node's text, and its operands are args[0] and args[1].
        auto expr = node(ExprKind::Binary, position, op);
        expr->args.push_back(std::move(left));
        expr->args.push_back(std::move(right));
        return expr;
    }

    // The level of the binary operator or predicate that the token ahead starts; kNone for any other.
    Level binaryLevel() {
        const TokenView& t = peek();
        if (t.kind == TokenKind::Operator) {
            // The first character settles the level. "<>" and "<=" start with '<' and so are
            // predicates; '~' is only a unary operator.
            switch (t.text[0]) {
                case '*': case '/': case '%': return kMultiplicative;
                case '+': case '-': case '&': case '|': case '^': return kAdditive;
                case '=': case '<': case '>': case '!': return kPredicate;  // = <> != < > <= >= !< !>
                default: return kNone;                                     // ~
            }
        }
        if (t.kind != TokenKind::Identifier) return kNone;
        switch (t.text.size()) {  // the words by length, so most names are told apart by it alone
            case 2:
                if (t.isWord("OR")) return kOr;
                // IN and IS start predicates. OR is the loosest binary level.
                return t.isWord("IN") || t.isWord("IS") ? kPredicate : kNone;
            case 3:
                if (t.isWord("AND")) return kAnd;
                // NOT is a binary level only before IN, BETWEEN or LIKE, as in "a NOT IN (...)".
                // Any other NOT ends the operand.
                return t.isWord("NOT") && (word("IN", 1) || word("BETWEEN", 1) || word("LIKE", 1)) ? kPredicate : kNone;
            case 4: return t.isWord("LIKE") ? kPredicate : kNone;
            case 7: return t.isWord("BETWEEN") ? kPredicate : kNone;
            default: return kNone;
        }
    }

    // An expression whose binary operators bind at least as tightly as `lowest`, by precedence
    // climbing: one loop serves every level, so an operand costs one look at the token after it
    // rather than one per level.
    ExprPtr operation(Level lowest) {
        ExprPtr left;
        Level highest = kMultiplicative;  // the tightest operator that may still take `left`
        // A leading NOT is allowed only where the level is NOT or looser. Its operand is read at
        // kNot, so "NOT a = b AND c" gives (NOT (a = b)) AND c.
        if (lowest <= kNot && word("NOT")) {
            auto expr = node(ExprKind::Unary, next().position);
            expr->text = "NOT";
            expr->args.push_back(operation(kNot));
            left = std::move(expr);
            // After NOT or EXISTS, only AND and OR may take the result.
            highest = kAnd;
        } else if (lowest <= kPredicate && word("EXISTS")) {
            auto expr = node(ExprKind::Exists, next().position);
            expectPunct("(");
            expr->query = query();
            expectPunct(")");
            left = std::move(expr);
            highest = kAnd;
        } else {
            // Any other operand: a sign, a primary, a name or a call.
            left = unary();
        }
        for (;;) {
            const Level level = binaryLevel();
            // Stops at a level below `lowest`, where the caller takes it, or above `highest`. For
            // "a + b * c = d AND e", the inner call for "b * c" returns at '=' because kPredicate
            // is below kMultiplicative.
            if (level < lowest || level > highest) return left;  // kNone is below every level
            if (level == kPredicate) {
                // After a predicate, only AND and OR follow. So "a = b = c" stops before the
                // second '='.
                left = predicate(std::move(left));
                highest = kAnd;
                continue;
            }
            // AND and OR get fixed upper-case spellings, so "and" and "AND" make the same node.
            // Other operators keep their text from the statement.
            const std::string_view spelling = level == kOr ? std::string_view("OR") : level == kAnd ? std::string_view("AND") : peek().text;
            const Position position = next().position;
            // The right operand is read one level tighter. So "a - b - c" gives (a - b) - c, and
            // "a + b * c" gives a + (b * c).
            left = binary(spelling, std::move(left), operation(static_cast<Level>(level + 1)), position);
            // A looser operator may still follow. A tighter one would already have been taken by
            // the right operand.
            highest = level;
        }
    }

    // The predicate that the token ahead starts, `left` being its first operand.
    ExprPtr predicate(ExprPtr left) {
        if (peek().kind == TokenKind::Operator) {  // a comparison
            // The comparison operator itself is taken; its text views the statement.
            const TokenView& comparison = next();
            const Position position = comparison.position;
            std::string_view normal = comparison.text;
            // ALL, ANY or SOME after a comparison would start a quantified subquery, and that is
            // refused.
            if (word("ALL") || word("ANY") || word("SOME")) {
                unsupported(upper(peek().text) + " comparison", peek().position, "this engine");
            }
            // The negated spellings are normalised: != becomes <>, !< becomes >=, and !> becomes
            // <=.
            if (normal == "!=") normal = "<>";
            if (normal == "!<") normal = ">=";
            if (normal == "!>") normal = "<=";
            // The right operand is read at the additive level, so the comparison ends before AND,
            // OR or another comparison.
            return binary(normal, std::move(left), operation(kAdditive), position);
        }
        bool negated = false;
        Position position = peek().position;
        // The NOT before IN, BETWEEN or LIKE sets negated on the predicate node.
        if (word("NOT") && (word("IN", 1) || word("BETWEEN", 1) || word("LIKE", 1))) {
            next();
            negated = true;
        }
        if (acceptWord("IN")) {
            auto expr = node(ExprKind::In, position);
            expr->negated = negated;
            expr->args.push_back(std::move(left));
            expectPunct("(");
            // "IN (SELECT ...)" keeps the query. Otherwise the list's values follow the left
            // operand in args.
            if (word("SELECT")) {
                expr->query = query();
            } else {
                do {
                    expr->args.push_back(expression());
                } while (acceptPunct(","));
            }
            expectPunct(")");
            return expr;
        }
        if (acceptWord("BETWEEN")) {
            auto expr = node(ExprKind::Between, position);
            expr->negated = negated;
            // Operands are read at the additive level, so the AND of "BETWEEN 1 AND 5" is taken
            // here and not as a logical AND.
            expr->args.reserve(3);
            expr->args.push_back(std::move(left));
            expr->args.push_back(operation(kAdditive));
            expectWord("AND");
            expr->args.push_back(operation(kAdditive));
            return expr;
        }
        if (acceptWord("LIKE")) {
            auto expr = node(ExprKind::Like, position);
            expr->negated = negated;
            expr->args.push_back(std::move(left));
            expr->args.push_back(operation(kAdditive));
            // LIKE's optional ESCAPE operand is a third arg.
            if (acceptWord("ESCAPE")) expr->args.push_back(operation(kAdditive));
            return expr;
        }
        if (negated) fail();
        // IS [NOT] NULL is the only predicate left, and IS NULL's NOT goes into negated.
        expectWord("IS");
        auto expr = node(ExprKind::IsNull, position);
        expr->negated = acceptWord("NOT");
        expectWord("NULL");
        expr->args.push_back(std::move(left));
        return expr;
    }

    // An operand with the signs or ~ in front of it. Inline: most operands have none, and their
    // primary is then reached without a call of its own.
    [[gnu::always_inline]] ExprPtr unary() {
        const TokenView& t = peek();
        // Only a single-character sign or ~ counts here. A longer operator token is left to
        // primary(), which fails at it.
        if (t.kind == TokenKind::Operator && t.text.size() == 1 && (t.text[0] == '-' || t.text[0] == '+' || t.text[0] == '~')) {
            return signedOperand();
        }
        return primary();
    }

    ExprPtr signedOperand() {
        const TokenView& t = next();
        // A minus in front of a number is part of the literal: -1 stays INT, -0.5 NUMERIC(1,1).
        if (t.text == "-" && peek().kind == TokenKind::Number) {
            auto number = node(ExprKind::Number, t.position);
            // The minus joins the digits' text: '-' then 0.5 gives "-0.5".
            number->text = "-" + std::string(next().text);
            return number;
        }
        auto expr = node(ExprKind::Unary, t.position);
        expr->text = t.text;
        // Signs stack through the recursion. "- -1" gives Unary('-') over the literal -1.
        expr->args.push_back(unary());
        return expr;
    }

    ExprPtr primary() {
        const TokenView& t = peek();
        // The star permission is consumed here, so a '*' in any later primary of the same
        // expression fails.
        bool allowStar = allowStar_;
        allowStar_ = false;
        switch (t.kind) {
            case TokenKind::Number: {
                // The position is copied before the token is taken in the same call, since the
                // order of argument evaluation is unspecified.
                const Position position = t.position;
                return node(ExprKind::Number, position, next().text);
            }
            case TokenKind::String:
            case TokenKind::NString: {
                const Position position = t.position;
                // N'...' marks the string as national.
                const bool national = t.kind == TokenKind::NString;
                auto expr = node(ExprKind::String, position, next().text);
                expr->national = national;
                return expr;
            }
            case TokenKind::Punct:
                if (t.text == "(") {
                    Position position = next().position;
                    // "(SELECT" inside an expression is a scalar subquery. Any other parenthesis
                    // holds an expression, where '*' is not allowed.
                    if (word("SELECT")) {
                        auto expr = node(ExprKind::Subquery, position);
                        expr->query = query();
                        expectPunct(")");
                        return expr;
                    }
                    ExprPtr inner = expression();
                    expectPunct(")");
                    return inner;
                }
                break;
            case TokenKind::Operator:
                // A bare '*' is accepted only as the leading operand that expression(true)
                // allowed.
                if (t.text == "*" && allowStar) {
                    auto expr = node(ExprKind::Star, next().position);
                    return expr;
                }
                break;
            case TokenKind::QuotedIdentifier:
            case TokenKind::Identifier:
                return namedPrimary(allowStar);
            case TokenKind::End:
                break;
        }
        // Any other token, such as ')', a keyword-free punctuation mark or End, cannot start an
        // operand.
        fail();
    }

    ExprPtr namedPrimary(bool allowStar) {
        const TokenView& t = peek();
        Position position = t.position;
        // NULL, CASE, CAST and CONVERT by their length first: most names are none of them.
        const std::size_t length = t.text.size();
        // NULL, CASE and CAST have four letters, and CONVERT has seven. Any other length skips all
        // four tests.
        if (t.kind == TokenKind::Identifier && (length == 4 || length == 7)) {
            if (t.isWord("NULL")) {
                next();
                return node(ExprKind::Null, position);
            }
            if (t.isWord("CASE")) return caseExpression();
            // CAST is only a cast before '('. CAST(x AS VARCHAR) passes inCast, so the length
            // defaults to 30.
            if (t.isWord("CAST") && punct("(", 1)) {
                next();
                next();
                auto expr = node(ExprKind::Cast, position);
                expr->args.push_back(expression());
                expectWord("AS");
                expr->type = dataType(nullptr, true);
                expectPunct(")");
                return expr;
            }
            if (t.isWord("CONVERT") && punct("(", 1)) {
                next();
                next();
                auto expr = node(ExprKind::Cast, position);
                // CONVERT(type, value[, style]) puts the type first. The value becomes args[0] and
                // any style args[1].
                expr->type = dataType(nullptr, true);
                expectPunct(",");
                expr->args.push_back(expression());
                if (acceptPunct(",")) expr->args.push_back(expression());
                expectPunct(")");
                return expr;
            }
        }
        if (t.kind == TokenKind::Identifier) {
            if (t.text[0] == '@') {
                // A variable keeps its @ sign in its text.
                return node(ExprKind::Variable, position, next().text);
            }
            // A reserved word can only start a function call here (LEFT(...), RIGHT(...)).
            if (isReserved(t) && !punct("(", 1)) fail();
        }
        // The ring reuses t's slot once a long dotted name has been read: keep what the call test needs.
        const bool unquoted = t.kind == TokenKind::Identifier;
        // The parts are views of the ring, which keeps them while the few tokens of a name are read.
        std::string_view last = next().text;
        if (!punct(".")) {  // a plain name
            // Only an unquoted name followed by '(' is a call. "[f](x)" is a column, with '(' left
            // to the grammar.
            if (punct("(") && unquoted) return functionCall(last, position);
            return node(ExprKind::Column, position, last);
        }
        next();
        // "t.*" qualifies a star, and it needs the same permission as a bare '*'.
        if (op("*") && allowStar) {
            next();
            auto star = node(ExprKind::Star, position);
            star->qualifier = NameParts(last);
            return star;
        }
        if (!isName(peek())) fail();
        const std::string_view qualifier = last;
        last = next().text;
        // A third part hands the rest to longName(), which copies the parts into strings.
        if (punct(".")) return longName(NameParts(qualifier), last, position, unquoted, allowStar);
        // A two-part call such as dbo.f(x) keeps the schema as its qualifier.
        if (punct("(") && unquoted) {
            auto call = functionCall(last, position);
            call->qualifier = NameParts(qualifier);
            return call;
        }
        return ExprPtr(new Expr(ExprKind::Column, position, last, qualifier));  // A.Goods_No, the most usual
    }

    // The rest of a name of three parts or more, the dot after `last` ahead.
    ExprPtr longName(NameParts qualifier, std::string_view last, const Position& position, bool unquoted, bool allowStar) {
        // Each dot moves the previous part into the qualifier. "db.dbo.t.c" gives the qualifier
        // db, dbo, t and the column c.
        while (punct(".")) {
            next();
            // Copied into a string, because `last` views a ring slot that a long name's later
            // tokens may reuse.
            qualifier.push_back(std::string(last));
            if (op("*") && allowStar) {
                next();
                auto star = node(ExprKind::Star, position);
                star->qualifier = std::move(qualifier);
                return star;
            }
            if (!isName(peek())) fail();
            last = next().text;
        }
        // The last part is a call only if the name's first token was unquoted and '(' follows.
        ExprPtr named = punct("(") && unquoted ? functionCall(last, position) : node(ExprKind::Column, position, last);
        named->qualifier = std::move(qualifier);
        return named;
    }

    ExprPtr functionCall(std::string_view name, const Position& position) {
        ExprPtr call(new Expr(Expr::FunctionName{}, position, name));
        // The name is upper-cased in place, so later comparisons of function names ignore case.
        toUpper(call->upperName);
        expectPunct("(");
        // COUNT(*) and the like set star and take no args.
        if (op("*")) {
            next();
            call->star = true;
        } else if (!punct(")")) {
            if (acceptWord("DISTINCT")) {
                call->distinct = true;
            } else {
                acceptWord("ALL");
            }
            call->args.reserve(2);  // most calls take one or two arguments
            do {
                call->args.push_back(expression());
            } while (acceptPunct(","));
        }
        expectPunct(")");
        // A window clause after the call is refused.
        if (word("OVER")) unsupported("OVER clause", peek().position, "this engine");
        return call;
    }

    ExprPtr caseExpression() {
        auto expr = node(ExprKind::Case, next().position);
        // A CASE whose next word is not WHEN has an operand first. "CASE x WHEN 1 THEN 'a' ELSE
        // 'b' END" gives args x, 1, 'a', 'b', with hasOperand and hasElse set.
        if (!word("WHEN")) {
            expr->hasOperand = true;
            expr->args.push_back(expression());
        }
        // At least one WHEN is required; "CASE END" fails here.
        if (!word("WHEN")) fail();
        while (acceptWord("WHEN")) {
            // Each WHEN and THEN pair adds two args in order.
            expr->args.push_back(expression());
            expectWord("THEN");
            expr->args.push_back(expression());
        }
        if (acceptWord("ELSE")) {
            expr->hasElse = true;
            // The ELSE value, if any, is the last arg.
            expr->args.push_back(expression());
        }
        expectWord("END");
        return expr;
    }

    std::string_view text_;
    Lexer lexer_;
    // Left unset until the lexer writes a slot, which sets every member: a parse reads a few dozen
    // tokens and would otherwise set all kRing slots first.
    union Ring {
        // An empty constructor leaves the slots unset; readUpTo fills each slot before peek()
        // reads it.
        Ring() {}
        std::array<TokenView, kRing> slots;
    } ring_;
    // Indexed by slot, like ring_.slots. The lexer writes a token's unquoted value here when its
    // quotes are doubled.
    std::array<std::string, kRing> unquoted_;  // a slot's quoted value with a doubled quote undone
    std::size_t read_ = 0;  // tokens read into the ring
    std::size_t at_ = 0;    // tokens the grammar has taken
    bool ended_ = false;    // the End token is in the ring
    // Set when the lexer itself threw, so each() does not read the text again.
    bool lexerFailed_ = false;
    const TokenView* current_ = nullptr;  // the token ahead, once read: peek() asks for it most
    // The end offset of the last token taken. Before any token is taken it is 0.
    std::size_t lastEnd_ = 0;
    // Set by expression() and cleared by the first primary() it reaches.
    bool allowStar_ = false;
};

}  // namespace

// The Parser lives only for this call; the Script carries its own copy of the text.
Script parse(std::string_view text) { return Parser(text).run(); }

// Each statement's kind and offsets, without keeping a Script.
std::vector<StatementSpan> splitStatements(std::string_view text) {
    std::vector<StatementSpan> spans;
    Parser(text).each([&](StatementPtr statement) {
        // The span runs from the statement's first token to the end of its last. Semicolons after
        // a statement are skipped by each() and fall outside the span, except those an IF takes
        // while looking for ELSE.
        spans.push_back({statement->kind, statement->position.offset, statement->endOffset});
    });
    return spans;
}

}  // namespace vamrules::tsql
