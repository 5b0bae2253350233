// The typing pass's rules; see typing.hpp. The server's documented rules for the type of a result
// (data type precedence, the NUMERIC precision and scale of types.cpp, the result types of its
// functions) and for what it converts implicitly.
#include "tsql/typing.hpp"

#include <algorithm>
#include <array>

#include "tsql/diagnostics.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql {

namespace {

// Length of a text literal as the server counts it: characters for N'...', and for '...' bytes of
// the double-byte code page, where every character outside ASCII takes two.
int literalLength(std::string_view value, bool national) {
    // The value is read as UTF-8. Bytes of the form 10xxxxxx continue a character and are skipped,
    // so each character counts once: 1 if it is ASCII or the literal is national, 2 otherwise. For
    // example, 'aé' counts 1 + 2 = 3 and N'aé' counts 2; an empty literal still has length 1.
    int length = 0;
    for (unsigned char c : value) {
        if ((c & 0xC0) == 0x80) continue;
        length += (c < 0x80 || national) ? 1 : 2;
    }
    return std::max(1, length);
}

// Decimal digits of the largest value of each small integer kind; any other kind, BIGINT included,
// gives 19.
int integerDigits(TypeKind kind) {
    switch (kind) {
        case TypeKind::Bit: return 1;
        case TypeKind::TinyInt: return 3;
        case TypeKind::SmallInt: return 5;
        case TypeKind::Int: return 10;
        default: return 19;
    }
}

// The literal's value when it is a plain integer (LEFT(x, 3), SPACE(10), STR(x, 11)).
int literalInt(const Typed& value, int otherwise) {
    // Only a constant of type INT is read, from its SQL text. Anything else gives the fallback,
    // such as -1 for LEFT's count, so the source length is kept.
    if (!value.constant || value.type.kind != TypeKind::Int) return otherwise;
    return std::stoi(value.sql);
}

void refuseTextAndDates(const SqlType& type, const char* op) {
    // SUM and AVG refuse text and date operands with error 8117, which names the type and the
    // operator. Unknown and Null pass.
    if (type.isText() || type.isDateTime()) {
        throw Error(8117, "Operand data type " + type.text() + " is invalid for " + op + " operator.", std::string(kSource));
    }
}

// ---- result types of the functions ----

SqlType sameAsFirst(const std::vector<Typed>& args) { return args[0].type; }
SqlType oneCharacter(const std::vector<Typed>&) { return SqlType::text(TypeKind::Char, 1); }
SqlType integer(const std::vector<Typed>&) { return SqlType::of(TypeKind::Int); }
SqlType dateTime(const std::vector<Typed>&) { return SqlType::of(TypeKind::DateTime); }

SqlType isNull(const std::vector<Typed>& args) {
    // ISNULL takes the first argument's type unless that argument is the NULL literal. The second
    // argument does not widen it, so ISNULL(VARCHAR(5), VARCHAR(20)) stays VARCHAR(5).
    return args[0].type.kind == TypeKind::Null ? args[1].type : args[0].type;
}

SqlType coalesce(const std::vector<Typed>& args) {
    // Folds commonType starting from Null, so NULL arguments drop out and the others meet by
    // precedence; all NULL gives Null.
    SqlType type = SqlType::of(TypeKind::Null);
    for (const Typed& a : args) type = commonType(type, a.type);
    return type;
}

SqlType space(const std::vector<Typed>& args) { return SqlType::text(TypeKind::VarChar, literalInt(args[0], 8000)); }

SqlType str(const std::vector<Typed>& args) {
    // STR is VARCHAR of its literal length argument. It is VARCHAR(8000) when that argument is not
    // a literal, and VARCHAR(10) when the argument is absent.
    return SqlType::text(TypeKind::VarChar, args.size() > 1 ? literalInt(args[1], 8000) : 10);
}

SqlType leftOrRight(const std::vector<Typed>& args) { return textFunctionResult(args[0].type, literalInt(args[1], -1)); }
SqlType substring(const std::vector<Typed>& args) { return textFunctionResult(args[0].type, literalInt(args[2], -1)); }
// Only a MAX source is brought down to 8000; VARCHAR(20) stays VARCHAR(20).
SqlType replace(const std::vector<Typed>& args) { return textFunctionResult(args[0].type, 8000); }
// Trimming and case functions keep the source length but turn CHAR and NCHAR into their varying
// kinds.
SqlType sameText(const std::vector<Typed>& args) { return textFunctionResult(args[0].type, -1); }

SqlType sum(const std::vector<Typed>& args) {
    refuseTextAndDates(args[0].type, "sum");
    return sumResult(args[0].type);
}

// The server's AVG of integers is an integer (cut toward zero), of decimals a decimal of at least 6
// places, of money money.
SqlType avg(const std::vector<Typed>& args) {
    const SqlType& type = args[0].type;
    refuseTextAndDates(type, "avg");
    if (type.isApproximate()) return SqlType::of(TypeKind::Float);
    if (type.isInteger()) return sumResult(type);
    // NUMERIC(10,2) averages as NUMERIC(38,6), and a scale above 6 is kept.
    if (type.kind == TypeKind::Decimal) return limitDecimal(38, std::max(6, type.scale));
    // Every other known kind, the money kinds among them, gives MONEY; Unknown and Null give
    // NUMERIC(38,6).
    return type.isKnown() ? SqlType::of(TypeKind::Money) : SqlType::decimal(38, 6);
}

// DATEADD keeps the date's own type; text is read as DATETIME.
SqlType dateAdd(const std::vector<Typed>& args) {
    const SqlType& date = args[2].type;
    return date.isDateTime() ? date : SqlType::of(TypeKind::DateTime);
}

// SIGN: INT for the smaller integers, the argument's own type for BIGINT and NUMERIC, MONEY for
// the money types, FLOAT for anything else.
SqlType sign(const std::vector<Typed>& args) {
    const SqlType& type = args[0].type;
    // BIT is not listed, so SIGN of a BIT gives FLOAT.
    switch (type.kind) {
        case TypeKind::TinyInt:
        case TypeKind::SmallInt:
        case TypeKind::Int: return SqlType::of(TypeKind::Int);
        case TypeKind::BigInt:
        case TypeKind::Decimal: return type;
        case TypeKind::SmallMoney:
        case TypeKind::Money: return SqlType::of(TypeKind::Money);
        default: return SqlType::of(TypeKind::Float);
    }
}

// Each entry pairs an upper-case name with two counts and the function that gives its result type.
// An entry's position is its functionNumber, so reordering entries changes those numbers.
constexpr std::array kFunctions = {
    FunctionSignature{"ISNULL", 2, 2, isNull},        FunctionSignature{"COALESCE", 1, 64, coalesce},
    FunctionSignature{"NULLIF", 2, 2, sameAsFirst},   FunctionSignature{"SPACE", 1, 1, space},
    FunctionSignature{"STR", 1, 3, str},              FunctionSignature{"LEFT", 2, 2, leftOrRight},
    FunctionSignature{"RIGHT", 2, 2, leftOrRight},    FunctionSignature{"SUBSTRING", 3, 3, substring},
    FunctionSignature{"REPLACE", 3, 3, replace},      FunctionSignature{"LEN", 1, 1, integer},
    FunctionSignature{"LTRIM", 1, 1, sameText},       FunctionSignature{"RTRIM", 1, 1, sameText},
    FunctionSignature{"UPPER", 1, 1, sameText},       FunctionSignature{"LOWER", 1, 1, sameText},
    FunctionSignature{"CHARINDEX", 2, 3, integer},    FunctionSignature{"GETDATE", 0, 0, dateTime},
    FunctionSignature{"YEAR", 1, 1, integer},         FunctionSignature{"MONTH", 1, 1, integer},
    FunctionSignature{"DAY", 1, 1, integer},          FunctionSignature{"SUM", 1, 1, sum},
    FunctionSignature{"AVG", 1, 1, avg},              FunctionSignature{"MAX", 1, 1, sameAsFirst},
    FunctionSignature{"MIN", 1, 1, sameAsFirst},      FunctionSignature{"COUNT", 0, 1, integer},
    FunctionSignature{"ABS", 1, 1, sameAsFirst},      FunctionSignature{"ROUND", 2, 3, sameAsFirst},
    FunctionSignature{"ISNUMERIC", 1, 1, integer},    FunctionSignature{"DATALENGTH", 1, 1, integer},
    FunctionSignature{"DATEADD", 3, 3, dateAdd},      FunctionSignature{"DATEDIFF", 3, 3, integer},
    FunctionSignature{"CHAR", 1, 1, oneCharacter},    FunctionSignature{"SIGN", 1, 1, sign},
};

}  // namespace

SqlType stringLiteralType(std::string_view value, bool national) {
    // A literal is varying text of its own length: 'abc' is VARCHAR(3), N'abc' is NVARCHAR(3), and
    // '' is VARCHAR(1).
    return SqlType::text(national ? TypeKind::NVarChar : TypeKind::VarChar, literalLength(value, national));
}

SqlType commonType(const SqlType& a, const SqlType& b) {
    // NULL gives way to the other side, so NULL with VARCHAR(5) is VARCHAR(5). Two NULLs stay
    // Null, and two other types meet by precedence.
    if (a.kind == TypeKind::Null) return b;
    if (b.kind == TypeKind::Null) return a;
    return higherPrecedence(a, b);
}

SqlType caseResult(const std::vector<SqlType>& values) {
    SqlType result = SqlType::of(TypeKind::Null);
    int longest = 0;  // of the text values, for a CHAR(n) result
    for (const SqlType& value : values) {
        result = commonType(result, value);
        // A MAX text branch sets longest to -1, and it stays -1 for the rest of the loop.
        if (value.isText()) longest = value.length < 0 || longest < 0 ? -1 : std::max(longest, value.length);
    }
    // A CHAR or NCHAR result grows to the longest text branch. For example, NCHAR(2) with
    // VARCHAR(10) ranks as NCHAR and gives NCHAR(10). A MAX branch gives 8000, or 4000 for NCHAR.
    if (result.isFixedText()) {
        result.length = longest < 0 ? (result.kind == TypeKind::NChar ? 4000 : 8000) : std::max(result.length, longest);
    }
    return result;
}

SqlType concatenationType(const SqlType& a, const SqlType& b) {
    bool unicode = a.kind == TypeKind::NVarChar || a.kind == TypeKind::NChar || a.kind == TypeKind::NText ||
                   b.kind == TypeKind::NVarChar || b.kind == TypeKind::NChar || b.kind == TypeKind::NText;
    // Lengths add, MAX on either side gives MAX, and the sum is capped at 4000 or 8000.
    // VARCHAR(5000) + VARCHAR(5000) gives VARCHAR(8000), and NVARCHAR(10) + VARCHAR(20) gives
    // NVARCHAR(30). A NULL side has length 0 and adds nothing.
    int length = (a.length < 0 || b.length < 0) ? -1 : a.length + b.length;
    int limit = unicode ? 4000 : 8000;
    if (length > limit) length = limit;
    return SqlType::text(unicode ? TypeKind::NVarChar : TypeKind::VarChar, length);
}

Arithmetic arithmeticOf(const SqlType& result) {
    if (!result.isKnown()) return Arithmetic::Runtime;
    if (result.isApproximate()) return Arithmetic::Approximate;
    if (result.isInteger()) return Arithmetic::Integer;
    if (result.kind == TypeKind::Money) return Arithmetic::Money;
    // Every known type that is not approximate, integer or MONEY, NUMERIC in particular, counts as
    // Decimal.
    return Arithmetic::Decimal;
}

// A Decimal's own scale, and 4 for any other type, as for MONEY.
int exactScale(const SqlType& result) { return result.kind == TypeKind::Decimal ? result.scale : 4; }

ArithmeticTyping typeArithmetic(char op, const SqlType& a, const SqlType& b) {
    // The operand types start as given, the result as Unknown, the mode as Runtime and both flags
    // false; the branches below overwrite them.
    ArithmeticTyping typing{a, b, {}, Arithmetic::Runtime, false, false};
    const auto textLike = [](const SqlType& t) { return t.isText() || t.kind == TypeKind::Null; };
    // + is concatenation when both sides are text or NULL and at least one is text; NULL + NULL is
    // not, and it falls to the NULL case below.
    if (op == '+' && textLike(a) && textLike(b) && (a.isText() || b.isText())) {
        typing.concatenation = true;
        typing.result = concatenationType(a, b);
        return typing;
    }
    // Text meeting a number is converted to the number's type, as the server does.
    if (a.isText() && b.isNumeric()) typing.left = b;
    if (typing.right.isText() && typing.left.isNumeric()) typing.right = typing.left;
    // Any NULL operand makes the result NULL. Its type is the other side's by precedence, or INT
    // when both are NULL, and the mode stays Runtime.
    if (typing.left.kind == TypeKind::Null || typing.right.kind == TypeKind::Null) {
        typing.nullResult = true;
        typing.result = higherPrecedence(typing.left, typing.right);
        if (typing.result.kind == TypeKind::Null) typing.result = SqlType::of(TypeKind::Int);
        return typing;
    }
    typing.result = arithmeticResult(op, typing.left, typing.right);
    typing.kind = arithmeticOf(typing.result);
    return typing;
}

ComparisonTyping typeComparison(const SqlType& a, const SqlType& b) {
    ComparisonTyping typing;
    // A date meeting a non-date marks the other side for conversion to DATETIME.
    typing.rightToDateTime = a.isDateTime() && !b.isDateTime();
    typing.leftToDateTime = b.isDateTime() && !a.isDateTime();
    const bool aText = a.isText() || !a.isKnown();
    const bool bText = b.isText() || !b.isKnown();
    if (a.isNumeric() && b.isText()) {
        typing.kind = Comparison::RightToNumber;
    } else if (b.isNumeric() && a.isText()) {
        typing.kind = Comparison::LeftToNumber;
    } else if (comparesAsText(a) && comparesAsText(b)) {
        typing.kind = Comparison::Text;
    } else if (aText && bText && (a.isText() || b.isText())) {
        typing.kind = Comparison::CollatedRight;
    }
    return typing;
}

bool needsAssignmentConversion(const SqlType& from, const SqlType& to) {
    // No conversion is reported for an unknown target or a NULL value; one is always reported for
    // a value of unknown type.
    if (!to.isKnown() || from.kind == TypeKind::Null) return false;
    if (!from.isKnown()) return true;
    switch (to.kind) {
        case TypeKind::Decimal:
            if (from.kind == TypeKind::Decimal) {
                // A decimal fits only with the same scale and no more integer digits: NUMERIC(5,2)
                // into NUMERIC(7,2) needs none, but into NUMERIC(7,3) it needs one.
                return !(from.scale == to.scale && from.precision - from.scale <= to.precision - to.scale);
            }
            // INT into NUMERIC(12,2) needs none, since 10 > 10 is false, but INT into
            // NUMERIC(10,2) does.
            if (from.isInteger()) return integerDigits(from.kind) > to.precision - to.scale;
            return true;
        case TypeKind::Bit:
        case TypeKind::TinyInt:
        case TypeKind::SmallInt:
        case TypeKind::Int:
        case TypeKind::BigInt:
            // SMALLINT into INT needs no conversion, INT into SMALLINT does, and BIT accepts only
            // BIT, so TINYINT into BIT converts.
            return !(from.isInteger() && integerDigits(from.kind) <= integerDigits(to.kind) &&
                     (to.kind != TypeKind::Bit || from.kind == TypeKind::Bit));
        case TypeKind::Money:
        // Money targets take their own kind, or any integer but BIGINT, without conversion.
        case TypeKind::SmallMoney: return !(from.kind == to.kind || (from.isInteger() && from.kind != TypeKind::BigInt));
        case TypeKind::Real:
        case TypeKind::Float: return !from.isNumeric();
        case TypeKind::Char:
        case TypeKind::NChar:
            // CHAR(5) into CHAR(10) converts, and so does CHAR(5) into NCHAR(5).
            return !(from.kind == to.kind && from.length == to.length);
        case TypeKind::VarChar:
        case TypeKind::NVarChar:
        case TypeKind::Text:
        case TypeKind::NText:
            if (!from.isText()) return true;
            if (from.isFixedText()) return true;  // its blanks are kept
            // Kinds are not compared here, so VARCHAR(10) into NVARCHAR(50) needs no conversion.
            if (to.length < 0 || to.kind == TypeKind::Text || to.kind == TypeKind::NText) return false;
            return from.length < 0 || from.length > to.length || from.kind == TypeKind::Text ||
                   from.kind == TypeKind::NText;
        case TypeKind::DateTime:
        case TypeKind::SmallDateTime:
        case TypeKind::Date: return !from.isDateTime() || from.kind != to.kind;
        // UNIQUEIDENTIFIER and binary targets never report a conversion.
        default: return false;
    }
}

// True for the integer, money, REAL and FLOAT kinds; NUMERIC and every other kind give false.
bool blankTextReadsAsZero(TypeKind kind) {
    switch (kind) {
        case TypeKind::Bit:
        case TypeKind::TinyInt:
        case TypeKind::SmallInt:
        case TypeKind::Int:
        case TypeKind::BigInt:
        case TypeKind::SmallMoney:
        case TypeKind::Money:
        case TypeKind::Real:
        case TypeKind::Float: return true;
        default: return false;
    }
}

std::optional<StyledSource> styledSource(const SqlType& from, const SqlType& to) {
    // Only conversions into text get a style; sources other than dates, money and REAL or FLOAT
    // give nullopt.
    if (!to.isText()) return std::nullopt;
    switch (from.kind) {
        case TypeKind::DateTime:
        case TypeKind::SmallDateTime:
        case TypeKind::Date: return StyledSource::Date;
        case TypeKind::Money:
        case TypeKind::SmallMoney: return StyledSource::Money;
        case TypeKind::Float:
        case TypeKind::Real: return StyledSource::Float;
        default: return std::nullopt;
    }
}

const FunctionSignature* findFunction(std::string_view upperName) {
    // The index is built once, as a constant over kFunctions, whose names are all upper case.
    static constexpr FunctionIndex index{kFunctions};
    return index.find(upperName);
}

// Adding or removing an entry without changing kFunctionCount fails to compile.
static_assert(kFunctions.size() == kFunctionCount);

std::size_t functionNumber(const FunctionSignature& signature) {
    // Pointer difference within kFunctions, so signature must be an element of that table, such as
    // the pointer findFunction returns.
    return static_cast<std::size_t>(&signature - kFunctions.data());
}

}  // namespace vamrules::tsql
