// Statement shapes: how a script runner translates a statement once for every text that differs
// from it only in literal values, and binds the values. The key is the lexer's shape (the text
// with its literals lifted out) with each literal's T-SQL type class (INT, NUMERIC(p,s), FLOAT,
// VARCHAR(n), NVARCHAR(n), and the marks the printers look at: zero, empty text, text with
// letters, leading digit, trailing blank), since the server types a literal by its spelling and
// that type drives results.
//
// Only literals that stand as values may be bound: a VALUES item, a SET value, the literal side of
// a comparison, IN list or BETWEEN whose other side is not a literal. Every other literal (TOP n,
// a style or date part, a function's length, the select list, ORDER BY) keeps its value in the
// key. A shape is trusted only when its print with markers in place of the bound literals, with
// each literal's own text put back, is exactly the translation of the text as written; a literal
// the printer folded or looked into fails that and keeps its value in the key too.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tsql/lexer.hpp"
#include "tsql/parser.hpp"
#include "tsql/printer.hpp"

namespace vamrules::tsql {

// The shape's key: the lifted shape and the type class of every literal.
std::string shapeKey(const LiftedText& lifted);
// The same written into `key`, whose storage is reused.
void shapeKey(const LiftedText& lifted, std::string& key);

// May a statement of this kind be cached by shape (SELECT without INTO, INSERT, UPDATE, DELETE)?
bool shapeable(const Statement& statement);

// A statement's translation with some of its literals as markers ("\x01" index "\x02", the index
// into the lifted literals), which a runner turns into its engine's parameters.
struct ShapedTranslation {
    Translation marked;
    std::vector<std::size_t> bound;   // the literals standing as markers, in order
    std::vector<std::size_t> pinned;  // the others: their values are part of the key
};

// Prints `statement` (parsed from the text `literals` were lifted from) with the literals it can
// bind as markers. `actual` is the translation of the statement as written; `print` prints the
// statement for the engine. `allowed`, when given, limits the bound literals to those (the set a
// shape's first text settled). Always succeeds: at worst nothing is bound.
ShapedTranslation shapeTranslation(Statement& statement, const std::vector<Token>& literals, const Translation& actual,
                                   const std::function<Translation(const Statement&)>& print,
                                   const std::vector<std::size_t>* allowed = nullptr);

// The values of the pinned literals, as the second part of a cache key.
std::string pinnedValues(const std::vector<Token>& literals, const std::vector<std::size_t>& pinned);

// `marked` with every marker replaced by `parameter(k)`, k counting the distinct literals from 1
// in order of first appearance; `order` receives the literal index of each parameter.
std::string parameterized(std::string_view marked, const std::function<std::string(int)>& parameter,
                          std::vector<std::size_t>& order);

// A shape's print made ready for an engine: each step with the engine's parameters in place of the
// markers, and the literal bound to each parameter.
struct ParameterizedShape {
    Translation marked;                                // the print with markers, for the trace
    Translation translation;                           // the steps with the engine's parameters
    std::vector<std::vector<std::size_t>> parameters;  // per step: the literal bound to parameter 1, 2, ...
};

// Fills `into` from `shaped`, spelling the k-th parameter of a step as `parameter(k)`.
void parameterize(ShapedTranslation&& shaped, const std::function<std::string(int)>& parameter, ParameterizedShape& into);

// Does the text hold a byte that markers are made of? Such a text is never cached by shape.
bool holdsMarkerBytes(std::string_view text);

// `marked` with every marker replaced by its literal as written: the text the engine would have
// been sent without the cache (for the statement trace).
std::string withLiterals(std::string_view marked, const std::vector<Token>& literals);

// A literal as the printers print it in place: a number as written, a text between quotes.
std::string literalSql(const Token& literal);

// The shapes one connection has seen since its schema last changed, with what its runner keeps for
// each (a Template: the translation with the engine's parameters, its prepared statements).
template <typename Template>
class ShapeCache {
public:
    using Print = std::function<Translation(const Statement&)>;
    using Make = std::function<std::unique_ptr<Template>(ShapedTranslation&&)>;

    // Drops every shape when the schema's generation is not the one they were made under; true
    // when it dropped any.
    bool at(long long generation) {
        if (generation == generation_) return false;
        generation_ = generation;
        const bool dropped = !entries_.empty();
        entries_.clear();
        last_ = {};
        return dropped;
    }

    // The template for `tsql`, whose literals are `lifted`: one made for an earlier text of the
    // same shape and pinned values, or one `make` makes now of the text's own translation (by
    // `print`); null for a text that is not one statement a shape can stand for. Throws the
    // parser's and printer's errors for the text.
    Template* find(std::string_view tsql, const LiftedText& lifted, const Print& print, const Make& make) {
        shapeKey(lifted, key_);
        // A run of texts of one shape (a row per text) meets the last template again: the key is
        // compared with the last one's instead of hashed and looked up.
        if (last_.made && key_ == last_.key) {
            if (last_.entry->pinned.empty()) return last_.made;
            if (pinnedValues(lifted.literals, last_.entry->pinned) == last_.pinned) return last_.made;
        }
        const std::string& key = key_;
        auto found = entries_.find(key);
        std::string pinned;
        if (found != entries_.end()) {
            if (!found->second.shaped) return nullptr;
            pinned = pinnedValues(lifted.literals, found->second.pinned);
            auto known = found->second.templates.find(pinned);
            if (known != found->second.templates.end()) return remember(found->second, std::move(pinned), known->second.get());
        }
        Script script = parse(tsql);
        if (script.statements.size() != 1 || !shapeable(*script.statements.front())) {
            if (found == entries_.end()) room(entries_, kShapes).emplace(key, Entry{});
            return nullptr;
        }
        Statement& statement = *script.statements.front();
        const Translation actual = print(statement);
        Entry* entry = found != entries_.end() ? &found->second : nullptr;
        ShapedTranslation shaped = shapeTranslation(statement, lifted.literals, actual, print, entry ? &entry->bound : nullptr);
        if (!entry) {
            entry = &room(entries_, kShapes)[key];
            entry->shaped = true;
            entry->bound = shaped.bound;
            entry->pinned = shaped.pinned;
            pinned = pinnedValues(lifted.literals, entry->pinned);
        } else if (shaped.bound != entry->bound) {
            return nullptr;  // these values bind fewer literals than the shape's key allows for
        }
        Template* made = (room(entry->templates, kTemplatesPerShape)[pinned] = make(std::move(shaped))).get();
        return remember(*entry, std::move(pinned), made);
    }

private:
    static constexpr std::size_t kShapes = 256;
    static constexpr std::size_t kTemplatesPerShape = 64;

    struct Entry {
        bool shaped = false;  // false: the text is not one statement a shape can stand for
        std::vector<std::size_t> bound;
        std::vector<std::size_t> pinned;
        std::unordered_map<std::string, std::unique_ptr<Template>> templates;  // by pinned values
    };

    // The map, emptied first when it is full: a connection's traffic has far fewer shapes.
    template <typename Map>
    Map& room(Map& map, std::size_t limit) {
        if (map.size() >= limit) {
            map.clear();
            last_ = {};
        }
        return map;
    }

    // The template found last, with its key and pinned values; cleared whenever a map it points
    // into is emptied (the maps' nodes stay where they are otherwise).
    struct Last {
        std::string key;
        Entry* entry = nullptr;
        std::string pinned;
        Template* made = nullptr;
    };
    Template* remember(Entry& entry, std::string&& pinned, Template* made) {
        last_.key = key_;
        last_.entry = &entry;
        last_.pinned = std::move(pinned);
        last_.made = made;
        return made;
    }

    std::unordered_map<std::string, Entry> entries_;
    long long generation_ = -1;
    Last last_;
    std::string key_;  // the key of the text being looked up
};

}  // namespace vamrules::tsql
