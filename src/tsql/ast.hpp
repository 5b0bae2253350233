// The syntax tree of the T-SQL the component sends: one tree for every engine. Nodes are plain
// structs owned through unique_ptr; every node keeps the position where it starts so that a
// printer can name the place of a construct it cannot print. Statements also keep the byte span
// of their text, which is what the SQL Server printer gives back unchanged.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tsql/lexer.hpp"
#include "tsql/types.hpp"

namespace vamrules::tsql {

struct Query;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// The parts of a dotted name, in order. Nearly every name has one part, or one before its last
// (the alias in A.Goods_No), so the first part is kept in place and only the others take a vector,
// made when a second part comes: a name of one part then frees nothing but its own text.
class NameParts {
public:
    NameParts() = default;
    explicit NameParts(std::string_view first) : first_(first), size_(1) {}
    NameParts(const NameParts& other)
        : first_(other.first_),
          rest_(other.rest_ ? std::make_unique<std::vector<std::string>>(*other.rest_) : nullptr),
          size_(other.size_) {}
    NameParts& operator=(const NameParts& other) {
        if (this != &other) *this = NameParts(other);
        return *this;
    }
    // A name moved from is left with no parts.
    NameParts(NameParts&& other) noexcept
        : first_(std::move(other.first_)), rest_(std::move(other.rest_)), size_(std::exchange(other.size_, 0)) {}
    NameParts& operator=(NameParts&& other) noexcept {
        first_ = std::move(other.first_);
        rest_ = std::move(other.rest_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const std::string& operator[](std::size_t i) const { return i == 0 ? first_ : (*rest_)[i - 1]; }
    const std::string& front() const { return first_; }
    const std::string& back() const { return size_ == 1 ? first_ : rest_->back(); }

    void push_back(std::string part) {
        if (size_ == 0) {
            first_ = std::move(part);
        } else {
            rest().push_back(std::move(part));
        }
        ++size_;
    }
    void push_front(std::string part) {
        if (size_ > 0) rest().insert(rest().begin(), std::move(first_));
        first_ = std::move(part);
        ++size_;
    }

    // As the vector that held them compared.
    friend bool operator==(const NameParts& a, const std::vector<std::string>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

private:
    std::vector<std::string>& rest() {
        if (!rest_) rest_ = std::make_unique<std::vector<std::string>>();
        return *rest_;
    }

    std::string first_;
    std::unique_ptr<std::vector<std::string>> rest_;  // the parts after the first, once there are any
    std::size_t size_ = 0;
};

// An expression's operands. Nearly every node has at most two (a binary operator, ISNULL(x, 0)),
// which are kept in place; a third moves them all to a vector. A statement's parse then allocates
// no list for most of its nodes, and freeing the tree frees none.
class ExprList {
public:
    ExprList() = default;
    // A list moved from is left empty.
    ExprList(ExprList&& other) noexcept
        : inline_(std::move(other.inline_)), size_(std::exchange(other.size_, 0)), spilled_(std::move(other.spilled_)) {}
    ExprList& operator=(ExprList&& other) noexcept {
        inline_ = std::move(other.inline_);
        size_ = std::exchange(other.size_, 0);
        spilled_ = std::move(other.spilled_);
        return *this;
    }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const ExprPtr& operator[](std::size_t i) const { return begin()[i]; }
    const ExprPtr& back() const { return begin()[size_ - 1]; }
    const ExprPtr* begin() const { return size_ <= inline_.size() ? inline_.data() : spilled_.data(); }
    const ExprPtr* end() const { return begin() + size_; }

    void reserve(std::size_t count) {
        if (count > inline_.size()) spilled_.reserve(count);
    }
    void push_back(ExprPtr operand) {
        if (size_ < inline_.size()) {
            inline_[size_++] = std::move(operand);
        } else {
            spill(std::move(operand));
        }
    }

private:
    // The third operand and those after it: all of them in the vector.
    [[gnu::noinline]] void spill(ExprPtr operand) {
        if (size_ == inline_.size()) {
            spilled_.reserve(inline_.size() * 2);
            for (ExprPtr& kept : inline_) spilled_.push_back(std::move(kept));
        }
        spilled_.push_back(std::move(operand));
        ++size_;
    }

    std::array<ExprPtr, 2> inline_;
    std::size_t size_ = 0;
    std::vector<ExprPtr> spilled_;  // all of them, from the third on
};

// A dotted name: tempdb.dbo.sysobjects is {"tempdb", "dbo", "sysobjects"}; the last part is the object.
struct ObjectName {
    NameParts parts;
    Position position;
    const std::string& name() const { return parts.back(); }
    std::string text() const;  // parts joined by "."
};

enum class ExprKind {
    Number,     // text: as written
    String,     // text: the value; national: N'...'
    Null,
    Column,     // qualifier (0 to 3 parts) and text = column name
    Star,       // * or A.* in a select list (qualifier)
    Variable,   // @name
    Unary,      // text: "-", "+", "~", "NOT"; args[0]
    Binary,     // text: "+", "-", "*", "/", "%", "=", "<>", "<", ">", "<=", ">=", "AND", "OR", "&", "|", "^"
    Function,   // text: name as written (upper-cased in `upperName`); args; star for COUNT(*); distinct
    Cast,       // CAST(args[0] AS type) and CONVERT(type, args[0] [, args[1]])
    Case,       // args: [operand] then WHEN/THEN pairs then [ELSE]; hasOperand, hasElse
    In,         // args[0] IN (args[1..]) or IN (query); negated
    Exists,     // EXISTS (query)
    Between,    // args[0] BETWEEN args[1] AND args[2]; negated
    Like,       // args[0] LIKE args[1] [ESCAPE args[2]]; negated
    IsNull,     // args[0] IS [NOT] NULL; negated
    Subquery,   // (query) as a value
};

struct Expr {
    Expr() = default;
    // Its text made in place: the parser's names and literals.
    Expr(ExprKind kind, const Position& position, std::string_view text) : kind(kind), position(position), text(text) {}
    // A name with one part before its last (A.Goods_No), both made in place.
    Expr(ExprKind kind, const Position& position, std::string_view text, std::string_view qualifier)
        : kind(kind), position(position), text(text), qualifier(qualifier) {}
    // A function call's node: its name as written, and again in `upperName` for the caller to
    // upper-case in place.
    struct FunctionName {};
    Expr(FunctionName, const Position& position, std::string_view name)
        : kind(ExprKind::Function), position(position), text(name), upperName(name) {}

    ExprKind kind = ExprKind::Null;
    Position position;
    std::string text;
    std::string upperName;  // Function: the name in upper case, for matching
    bool national = false;
    NameParts qualifier;
    ExprList args;
    bool star = false;
    bool distinct = false;
    bool negated = false;
    bool hasOperand = false;
    bool hasElse = false;
    SqlType type;  // Cast: the target type
    std::unique_ptr<Query> query;
    // Number, String: when set, printed in place of the literal, which keeps its type; a cached
    // statement shape binds the value there (statement_shape.hpp).
    std::string parameterMarker;

    // Nodes come from a free list of the thread's (node_pool.cpp): a parse makes dozens of them.
    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size);
};

struct TableHint {
    std::string text;
    Position position;
};

struct TableRef;
using TableRefPtr = std::unique_ptr<TableRef>;

enum class JoinKind { Inner, Left, Right, Full, Cross };

struct TableRef {
    enum class Kind { Table, Derived, Join } kind = Kind::Table;
    Position position;
    ObjectName table;              // Table
    std::unique_ptr<Query> query;  // Derived
    std::string alias;
    std::vector<TableHint> hints;
    // Join
    JoinKind join = JoinKind::Inner;
    TableRefPtr left, right;
    ExprPtr on;

    // From a free list of the thread's, as expression nodes are (node_pool.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size);
};

struct SelectItem {
    ExprPtr expr;           // null for IDENTITY(type, seed, increment)
    std::string alias;      // empty when none was given
    Position position;
    bool identity = false;  // IDENTITY(int,1,1) AS ID in SELECT ... INTO
    SqlType identityType;
    long long seed = 1, increment = 1;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

struct Select {
    Position position;
    bool distinct = false;
    ExprPtr top;               // TOP n / TOP (n)
    bool topPercent = false;
    bool withTies = false;
    std::vector<SelectItem> items;
    std::optional<ObjectName> into;
    std::vector<TableRefPtr> from;  // comma-separated items
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

enum class SetOp { UnionAll, Union, Except, Intersect };

// SELECT ... [UNION ALL SELECT ...] [ORDER BY ...]
struct Query {
    Position position;
    std::vector<Select> selects;
    std::vector<SetOp> ops;  // ops[i] joins selects[i] and selects[i+1]
    std::vector<OrderItem> orderBy;

    // From a free list of the thread's, as expression nodes are (node_pool.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* query, std::size_t size);
};

struct ColumnDef {
    std::string name;
    Position position;
    SqlType type;
    std::string typeText;  // as written: kept in the engine's schema
    bool notNull = false;
    bool explicitNull = false;
    bool primaryKey = false;
    bool unique = false;
    bool identity = false;
    long long seed = 1, increment = 1;
    ExprPtr defaultValue;
};

struct Statement;
using StatementPtr = std::unique_ptr<Statement>;

enum class StatementKind {
    Select, Insert, Update, Delete, Truncate,
    CreateTable, CreateView, CreateIndex, DropTable, DropView, DropIndex,
    AlterAdd, AlterColumn, AlterDropColumn,
    If, Block, Call,
    BeginTransaction, CommitTransaction, RollbackTransaction,  // run on the connection, never printed
};

struct Assignment {
    NameParts column;  // [alias.]column
    Position position;
    ExprPtr value;
};

struct CallArgument {
    std::string name;  // "@x" for a named argument, empty for a positional one
    ExprPtr value;     // a literal, a variable, or a bare name read as text (Column with no qualifier)
    bool output = false;
};

struct Statement {
    StatementKind kind = StatementKind::Select;
    Position position;
    std::size_t endOffset = 0;  // the statement's text is [position.offset, endOffset)

    std::unique_ptr<Query> query;  // Select, Insert ... SELECT, CreateView, If: EXISTS lives in `condition`
    ObjectName target;             // Insert/Update/Delete/Create/Drop/Alter/Call: the object
    std::vector<TableHint> targetHints;
    std::vector<std::string> columns;          // Insert column list, CreateIndex columns, AlterDropColumn
    std::vector<std::vector<ExprPtr>> values;  // Insert ... VALUES rows
    bool defaultValues = false;
    std::vector<Assignment> assignments;       // Update
    std::vector<TableRefPtr> from;             // Update/Delete ... FROM
    ExprPtr where;
    ExprPtr top;                               // UPDATE TOP (n) / DELETE TOP (n)
    std::vector<ColumnDef> columnDefs;         // CreateTable, AlterAdd, AlterColumn (one)
    std::vector<std::string> primaryKey;       // CreateTable: table-level PRIMARY KEY (cols)
    std::vector<std::vector<std::string>> uniqueKeys;
    std::string indexName;                     // CreateIndex / DropIndex
    bool uniqueIndex = false;
    bool ifExists = false;                     // DROP TABLE IF EXISTS
    std::vector<ObjectName> names;             // DropTable/DropView: every name listed
    ExprPtr condition;                         // If
    std::vector<StatementPtr> body;            // Block; If: body[0] then, body[1] else (optional)
    std::vector<CallArgument> arguments;       // Call

    // From a free list of the thread's, as expression nodes are (node_pool.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* statement, std::size_t size);
};

// A parsed script: its statements in order, and the text they came from.
struct Script {
    std::string text;
    std::vector<StatementPtr> statements;
};

}  // namespace vamrules::tsql
