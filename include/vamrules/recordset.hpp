// A client-side record set, as the business code and the host use ADO's: filled once from the
// engine and then disconnected. Clones share the rows and keep their own position, filter and lock
// type; rows added, changed or deleted through one are seen by all. A record set opened on a table
// with batch-optimistic locking remembers its pending changes and writes them back by key in
// updateBatch().
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vamrules/variant.hpp"

namespace vamrules {

class Connection;

// ADO's data-type codes: the business code reads them from fields, the CLI writes them in JSON.
enum class DataType : int {
    Empty = 0, SmallInt = 2, Integer = 3, Single = 4, Double = 5, Currency = 6, Date = 7, Boolean = 11,
    Variant = 12, Decimal = 14, TinyInt = 16, BigInt = 20, Guid = 72, DBDate = 133, DBTime = 134,
    DBTimeStamp = 135, Char = 129, WChar = 130, Numeric = 131, VarChar = 200, LongVarChar = 201,
    VarWChar = 202, LongVarWChar = 203,
};

enum class CursorType { ForwardOnly, Keyset, Dynamic, Static };
enum class LockType { Unspecified, ReadOnly, Pessimistic, Optimistic, BatchOptimistic };

struct FieldDefinition {
    std::string name;
    DataType type = DataType::VarChar;
    int definedSize = 0;    // characters for text, bytes for fixed-size numbers
    int precision = 0;      // exact numerics
    int scale = 0;
    std::string baseTable;  // the "BASETABLENAME" property; empty for computed columns
    bool key = false;       // part of the base table's primary key (used by updateBatch)
};

class Recordset;

// A field of a record set's current row; a handle, cheap to copy, valid while its record set is.
class Field {
public:
    const FieldDefinition& definition() const;
    const std::string& name() const { return definition().name; }
    DataType type() const { return definition().type; }
    int definedSize() const { return definition().definedSize; }
    const std::string& baseTable() const { return definition().baseTable; }

    const Variant& value() const;        // throws Error(kNoCurrentRecord) at BOF/EOF
    void setValue(const Variant& value);  // throws Error(kReadOnly) on a read-only record set

private:
    friend class Recordset;
    Field(const Recordset* owner, std::size_t index) : owner_(owner), index_(index) {}
    const Recordset* owner_;
    std::size_t index_;
};

using Bookmark = std::int64_t;  // a row's identity, stable while the rows are shared

class Recordset {
public:
    Recordset();  // closed; appendField() then open() makes a local record set

    // Filled from an engine (backends call this): `rows` in order, each with one value per field.
    static Recordset fromRows(std::vector<FieldDefinition> fields, std::vector<std::vector<Variant>> rows,
                              CursorType cursor, LockType lock,
                              std::shared_ptr<Connection> connection = nullptr, std::string table = {});

    // Opens on a statement or on a table name through the connection (Connection::openRecordset).
    void open(std::string_view source, const std::shared_ptr<Connection>& connection, CursorType cursor,
              LockType lock);
    void appendField(std::string name, DataType type, int definedSize);  // Fields.Append, before open()
    void open();                                                         // a local record set
    void close();
    bool isOpen() const;

    // Persistence in the JSON record-set format (fields, rows in order, filter, position).
    void save(const std::filesystem::path& file) const;
    static Recordset load(const std::filesystem::path& file);

    CursorType cursorType() const;
    LockType lockType() const;

    bool eof() const;
    bool bof() const;
    std::int64_t recordCount() const;  // rows visible under the filter
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    std::int64_t absolutePosition() const;  // 1-based among visible rows, 0 at BOF/EOF

    std::size_t fieldCount() const;
    Field field(std::size_t index) const;
    Field field(std::string_view name) const;   // without regard to case; throws Error(kNotFound)
    bool hasField(std::string_view name) const;
    const Variant& value(std::string_view name) const { return field(name).value(); }
    void setValue(std::string_view name, const Variant& value) { field(name).setValue(value); }

    // Terms `column = 'value'` (names optionally in brackets, quotes doubled inside the value) joined
    // by " AND "; "" shows every row. A new filter moves to the first visible row (EOF when none).
    // Throws Error(kInvalidArgument) naming the fault for a filter it cannot read.
    void setFilter(std::string_view filter);
    const std::string& filter() const;

    Bookmark bookmark() const;
    void setBookmark(Bookmark bookmark);

    // Shares the rows; its own position (first row) and no filter. LockType::Unspecified keeps ours.
    Recordset clone(LockType lock = LockType::Unspecified) const;

    void addNew();          // a new row, current; values are Null until set
    void update();          // ends an addNew or edit (a no-op when nothing is pending)
    void deleteCurrent();   // the current row disappears from every clone
    void updateBatch();     // writes pending inserts, updates and deletes to the base table by key
    bool hasPendingChanges() const;

    struct Impl;
private:
    friend class Field;
    friend std::string recordsetToJson(const Recordset& recordset);  // include/vamrules/json.hpp
    friend Recordset recordsetFromJson(std::string_view json, LockType lock);
    std::shared_ptr<Impl> impl_;
};

}  // namespace vamrules
