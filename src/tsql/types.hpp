// T-SQL data types as the server reasons about them: the declared type of a column, the type of a
// literal, and the type of an expression built from others (precedence, NUMERIC precision and
// scale of + - * /, integer division). Printers use these to pick exact arithmetic, to check
// values assigned to columns, and to describe result fields with ADO's type codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vamrules/recordset.hpp"

namespace vamrules::tsql {

enum class TypeKind {
    Unknown,  // not known when printing (a view's computed column): decided by the value at run time
    Null,     // the literal NULL
    Bit, TinyInt, SmallInt, Int, BigInt,
    Decimal,  // NUMERIC and DECIMAL
    SmallMoney, Money,
    Real, Float,
    Char, VarChar, Text, NChar, NVarChar, NText,
    SmallDateTime, DateTime, Date,
    Guid, Binary, VarBinary,
};

struct SqlType {
    TypeKind kind = TypeKind::Unknown;
    int length = 0;      // characters of a text type, bytes of a binary one; -1 for MAX
    int precision = 0;   // Decimal only
    int scale = 0;       // Decimal only
    // The name as declared where it differs among names of one type (NUMERIC or DECIMAL), for
    // keeping DDL verbatim; static text, so that a type is a small value copied freely.
    std::string_view name;

    static SqlType of(TypeKind kind) { return SqlType{kind, 0, 0, 0, {}}; }
    static SqlType decimal(int precision, int scale) { return SqlType{TypeKind::Decimal, 0, precision, scale, {}}; }
    static SqlType text(TypeKind kind, int length) { return SqlType{kind, length, 0, 0, {}}; }

    // The tests are inline: every printed expression asks several of them.
    bool isKnown() const { return kind != TypeKind::Unknown && kind != TypeKind::Null; }
    bool isInteger() const {  // bit, tinyint, smallint, int, bigint
        return kind == TypeKind::Bit || kind == TypeKind::TinyInt || kind == TypeKind::SmallInt || kind == TypeKind::Int ||
               kind == TypeKind::BigInt;
    }
    bool isExact() const {  // integers, decimal, money
        return isInteger() || kind == TypeKind::Decimal || kind == TypeKind::Money || kind == TypeKind::SmallMoney;
    }
    bool isApproximate() const { return kind == TypeKind::Real || kind == TypeKind::Float; }
    bool isNumeric() const { return isExact() || isApproximate(); }
    bool isText() const {  // char, varchar, text and their Unicode forms
        return kind == TypeKind::Char || kind == TypeKind::VarChar || kind == TypeKind::Text || kind == TypeKind::NChar ||
               kind == TypeKind::NVarChar || kind == TypeKind::NText;
    }
    bool isFixedText() const { return kind == TypeKind::Char || kind == TypeKind::NChar; }  // blank-padded to its length
    bool isDateTime() const {
        return kind == TypeKind::DateTime || kind == TypeKind::SmallDateTime || kind == TypeKind::Date;
    }
    // The NUMERIC(p,s) an exact type converts to when it meets a decimal (int is NUMERIC(10,0)).
    SqlType asDecimal() const;

    // T-SQL text of the type: INT, NUMERIC(9,0), VARCHAR(10), NVARCHAR(MAX).
    std::string text() const;
    // The declared name plays no part.
    friend bool operator==(const SqlType& a, const SqlType& b) {
        return a.kind == b.kind && a.length == b.length && a.precision == b.precision && a.scale == b.scale;
    }
};

// Reads a declared type ("NUMERIC(9, 0)", "varchar(15)", "INTEGER", "TEXT"); Unknown for an empty
// or unknown declaration (types SQLite itself writes, such as REAL and BLOB, are read too).
SqlType parseDeclaredType(std::string_view declared);
// A type by name and its arguments as written in CAST, CREATE TABLE, ...; nullopt for an unknown name.
// args: -1 stands for MAX.
std::optional<SqlType> typeFromName(std::string_view name, int argCount, int arg1, int arg2);

// The type of a number literal as the server types it: 1 INT, 0.10 NUMERIC(2,2), 1E3 FLOAT.
SqlType numberLiteralType(std::string_view text);

// The type of the higher precedence, as the server converts operands of mixed types.
SqlType higherPrecedence(const SqlType& a, const SqlType& b);

// Result of a + - * / % b for numeric operands (text + text is the caller's affair).
SqlType arithmeticResult(char op, const SqlType& a, const SqlType& b);
// Result of SUM over values of the type: INT for the smaller integers, NUMERIC(38,s), MONEY, FLOAT.
SqlType sumResult(const SqlType& type);
// Result of a text function (LEFT, RIGHT, SUBSTRING, REPLACE, UPPER, ...) of a value of type
// `source`: varying text of the source's kind, at most `length` long when that is known (>= 0).
SqlType textFunctionResult(const SqlType& source, int length);
// NUMERIC(p,s) limited to 38 digits as the server does, giving up scale (never below 6) first.
SqlType limitDecimal(int precision, int scale);

// The bytes the server keeps for a value of the type (DATALENGTH): fixed for numbers, dates and
// CHAR(n)/NCHAR(n)/BINARY(n); 0 where the value decides (VARCHAR, NVARCHAR, TEXT, VARBINARY, Unknown).
int storedBytes(const SqlType& type);

// The ADO field description of a value of this type (type code, defined size, precision, scale).
void describeField(const SqlType& type, FieldDefinition& field);

}  // namespace vamrules::tsql
