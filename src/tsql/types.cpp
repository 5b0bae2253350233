// T-SQL typing rules; see types.hpp. The figures (precedence order, the precision and scale of
// NUMERIC results, defined sizes) are the server's documented ones.
#include "tsql/types.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "tsql/lexer.hpp"

namespace vamrules::tsql {

namespace {

// One spelling of a type name and the kind it reads as; kTypeNames is a table of these.
struct NamedType {
    std::string_view name;
    TypeKind kind;
};

// Several spellings share a kind: INTEGER is INT, DEC, NUM and DECIMAL are NUMERIC, DOUBLE is
// FLOAT, SYSNAME is NVARCHAR, and IMAGE and BLOB are VARBINARY. typeFromName searches the table in
// order and ignores case. Each name appears only once, so the order does not change any result.
constexpr std::array kTypeNames = {
    NamedType{"BIT", TypeKind::Bit},           NamedType{"TINYINT", TypeKind::TinyInt},
    NamedType{"SMALLINT", TypeKind::SmallInt}, NamedType{"INT", TypeKind::Int},
    NamedType{"INTEGER", TypeKind::Int},       NamedType{"BIGINT", TypeKind::BigInt},
    NamedType{"NUMERIC", TypeKind::Decimal},   NamedType{"DECIMAL", TypeKind::Decimal},
    NamedType{"DEC", TypeKind::Decimal},       NamedType{"NUM", TypeKind::Decimal},
    NamedType{"SMALLMONEY", TypeKind::SmallMoney}, NamedType{"MONEY", TypeKind::Money},
    NamedType{"REAL", TypeKind::Real},         NamedType{"FLOAT", TypeKind::Float},
    NamedType{"DOUBLE", TypeKind::Float},      NamedType{"CHAR", TypeKind::Char},
    NamedType{"CHARACTER", TypeKind::Char},    NamedType{"VARCHAR", TypeKind::VarChar},
    NamedType{"TEXT", TypeKind::Text},         NamedType{"NCHAR", TypeKind::NChar},
    NamedType{"NVARCHAR", TypeKind::NVarChar}, NamedType{"SYSNAME", TypeKind::NVarChar},
    NamedType{"NTEXT", TypeKind::NText},       NamedType{"SMALLDATETIME", TypeKind::SmallDateTime},
    NamedType{"DATETIME", TypeKind::DateTime}, NamedType{"DATE", TypeKind::Date},
    NamedType{"UNIQUEIDENTIFIER", TypeKind::Guid}, NamedType{"BINARY", TypeKind::Binary},
    NamedType{"VARBINARY", TypeKind::VarBinary},   NamedType{"IMAGE", TypeKind::VarBinary},
    NamedType{"BLOB", TypeKind::VarBinary},
};

// Higher number wins, as in the server's data type precedence list.
int precedence(TypeKind kind) {
    // Every kind has a distinct rank, so two different kinds never tie. Unknown ranks 1 and Null
    // 0, below every other kind, so any other kind beats them in higherPrecedence. For example,
    // INT (15) against NUMERIC (19) gives NUMERIC, and VARCHAR (6) against INT (15) gives INT.
    switch (kind) {
        case TypeKind::DateTime: return 24;
        case TypeKind::SmallDateTime: return 23;
        case TypeKind::Date: return 22;
        case TypeKind::Float: return 21;
        case TypeKind::Real: return 20;
        case TypeKind::Decimal: return 19;
        case TypeKind::Money: return 18;
        case TypeKind::SmallMoney: return 17;
        case TypeKind::BigInt: return 16;
        case TypeKind::Int: return 15;
        case TypeKind::SmallInt: return 14;
        case TypeKind::TinyInt: return 13;
        case TypeKind::Bit: return 12;
        case TypeKind::NText: return 11;
        case TypeKind::Text: return 10;
        case TypeKind::Guid: return 9;
        case TypeKind::NVarChar: return 8;
        case TypeKind::NChar: return 7;
        case TypeKind::VarChar: return 6;
        case TypeKind::Char: return 5;
        case TypeKind::VarBinary: return 4;
        case TypeKind::Binary: return 3;
        case TypeKind::Unknown: return 1;
        case TypeKind::Null: return 0;
    }
    // Reached only by a value outside the enumeration, because the switch returns for every
    // enumerator.
    return 0;
}

// Counts only the characters 0 to 9 and skips everything else, so "050" gives 3 and "5e" gives 1.
// numberLiteralType uses it for the scale, so leading zeros after the point count as places.
int digitsOf(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// Reads one type argument. Spaces around it are dropped, and MAX in any case becomes -1, the
// length marker SqlType uses. Anything else must be a whole decimal integer: an empty string, a
// leading plus, trailing text such as "10x" or a value beyond int all return false.
bool parseInt(std::string_view text, int& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (equalsIgnoreCase(text, "MAX")) {
        value = -1;
        return true;
    }
    // from_chars must succeed and must consume every remaining character; a partial read fails the
    // check on end.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Integer kinds become NUMERIC with as many digits as their largest value and no places. Money
// kinds keep their four places, and a Decimal keeps its own precision and scale. Any other kind,
// FLOAT or text for example, gets NUMERIC(38,0). For example, SMALLMONEY gives NUMERIC(10,4). The
// declared name is dropped, because decimal() builds a fresh value.
SqlType SqlType::asDecimal() const {
    switch (kind) {
        case TypeKind::Bit: return decimal(1, 0);
        case TypeKind::TinyInt: return decimal(3, 0);
        case TypeKind::SmallInt: return decimal(5, 0);
        case TypeKind::Int: return decimal(10, 0);
        case TypeKind::BigInt: return decimal(19, 0);
        case TypeKind::SmallMoney: return decimal(10, 4);
        case TypeKind::Money: return decimal(19, 4);
        case TypeKind::Decimal: return decimal(precision, scale);
        default: return decimal(38, 0);
    }
}

std::string SqlType::text() const {
    // Char, binary and their varying kinds print their length in brackets, and a negative length
    // prints as MAX: VARCHAR with -1 gives VARCHAR(MAX), NCHAR with 10 gives NCHAR(10).
    auto withLength = [this](std::string_view base) {
        return std::string(base) + "(" + (length < 0 ? std::string("MAX") : std::to_string(length)) + ")";
    };
    switch (kind) {
        // Unknown and Null have no T-SQL spelling and print as an empty string.
        case TypeKind::Unknown:
        case TypeKind::Null: return "";
        case TypeKind::Bit: return "BIT";
        case TypeKind::TinyInt: return "TINYINT";
        case TypeKind::SmallInt: return "SMALLINT";
        case TypeKind::Int: return "INT";
        case TypeKind::BigInt: return "BIGINT";
        case TypeKind::Decimal:
            // A Decimal prints under the name it was declared with, or NUMERIC when no name was
            // kept. So a computed NUMERIC(13,2) prints as NUMERIC(13,2), and a declared
            // DECIMAL(9,2) prints as DECIMAL(9,2).
            return std::string(name.empty() ? "NUMERIC" : name) + "(" + std::to_string(precision) + "," +
                   std::to_string(scale) + ")";
        case TypeKind::SmallMoney: return "SMALLMONEY";
        case TypeKind::Money: return "MONEY";
        case TypeKind::Real: return "REAL";
        case TypeKind::Float: return "FLOAT";
        case TypeKind::Char: return withLength("CHAR");
        case TypeKind::VarChar: return withLength("VARCHAR");
        // TEXT, NTEXT and the fixed-size kinds print without a length, whatever length holds.
        case TypeKind::Text: return "TEXT";
        case TypeKind::NChar: return withLength("NCHAR");
        case TypeKind::NVarChar: return withLength("NVARCHAR");
        case TypeKind::NText: return "NTEXT";
        case TypeKind::SmallDateTime: return "SMALLDATETIME";
        case TypeKind::DateTime: return "DATETIME";
        case TypeKind::Date: return "DATE";
        case TypeKind::Guid: return "UNIQUEIDENTIFIER";
        case TypeKind::Binary: return withLength("BINARY");
        case TypeKind::VarBinary: return withLength("VARBINARY");
    }
    return "";
}

// Matches the name against kTypeNames ignoring case, then applies the arguments by kind. Kinds the
// switch does not handle, such as INT or TEXT, ignore their arguments entirely. Returns nullopt
// for an unknown name or an invalid precision, scale or length.
std::optional<SqlType> typeFromName(std::string_view name, int argCount, int arg1, int arg2) {
    auto found = std::find_if(kTypeNames.begin(), kTypeNames.end(),
                              [&](const NamedType& t) { return equalsIgnoreCase(t.name, name); });
    if (found == kTypeNames.end()) return std::nullopt;
    SqlType type = SqlType::of(found->kind);
    switch (type.kind) {
        case TypeKind::Decimal:
            // NUMERIC alone is NUMERIC(18,0), and NUMERIC(9) is NUMERIC(9,0). Precision must lie
            // in 1..38 and scale in 0..precision, so NUMERIC(5,6) and NUMERIC(0) are rejected.
            type.precision = argCount >= 1 ? arg1 : 18;
            type.scale = argCount >= 2 ? arg2 : 0;
            if (type.precision < 1 || type.precision > 38 || type.scale < 0 || type.scale > type.precision) {
                return std::nullopt;
            }
            // Only the spelling DECIMAL is kept; DEC, NUM and NUMERIC all print as NUMERIC. Both
            // are string literals, so the view stays valid after the caller's name is gone.
            type.name = equalsIgnoreCase(name, "DECIMAL") ? "DECIMAL" : "NUMERIC";
            break;
        case TypeKind::Char:
        case TypeKind::VarChar:
        case TypeKind::NChar:
        case TypeKind::NVarChar:
        case TypeKind::Binary:
        case TypeKind::VarBinary:
            // Without an argument a length is 1, except for SYSNAME, which is 128. MAX arrives as
            // -1 through parseInt.
            type.length = argCount >= 1 ? arg1 : (equalsIgnoreCase(name, "SYSNAME") ? 128 : 1);
            // IMAGE and BLOB are always MAX, even when a length was written.
            if (equalsIgnoreCase(name, "IMAGE") || equalsIgnoreCase(name, "BLOB")) type.length = -1;
            // Zero, and negative lengths other than the MAX marker, are refused; there is no upper
            // bound here.
            if (type.length == 0 || type.length < -1) return std::nullopt;
            break;
        case TypeKind::Float:
            // FLOAT(n) with n from 1 to 24 is stored as REAL; any other argument, or none, keeps
            // FLOAT.
            if (argCount >= 1 && arg1 >= 1 && arg1 <= 24) type.kind = TypeKind::Real;  // FLOAT(24) is REAL
            break;
        default:
            break;
    }
    return type;
}

// Splits "NAME(a, b)" into a name and at most two integer arguments, then hands them to
// typeFromName. For example, "NUMERIC(9, 0)" gives the name NUMERIC and the parts "9" and " 0",
// which parseInt trims to 9 and 0. A missing ')', an argument that does not parse or an unknown
// name gives the default SqlType, whose kind is Unknown. A third argument and any text after ')'
// are ignored.
SqlType parseDeclaredType(std::string_view declared) {
    while (!declared.empty() && declared.front() == ' ') declared.remove_prefix(1);
    while (!declared.empty() && declared.back() == ' ') declared.remove_suffix(1);
    std::size_t open = declared.find('(');
    std::string_view name = declared.substr(0, open);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    int args[2] = {0, 0};
    int count = 0;
    if (open != std::string_view::npos) {
        std::size_t close = declared.find(')', open);
        if (close == std::string_view::npos) return SqlType{};
        std::string_view inside = declared.substr(open + 1, close - open - 1);
        // Empty brackets leave count at 0, so "CHAR()" reads as CHAR(1).
        while (!inside.empty() && count < 2) {
            std::size_t comma = inside.find(',');
            if (!parseInt(inside.substr(0, comma), args[count])) return SqlType{};
            ++count;
            if (comma == std::string_view::npos) break;
            inside.remove_prefix(comma + 1);
        }
    }
    if (equalsIgnoreCase(name, "TEXT") && count == 0) return SqlType::of(TypeKind::Text);
    return typeFromName(name, count, args[0], args[1]).value_or(SqlType{});
}

SqlType numberLiteralType(std::string_view text) {
    // One leading sign is dropped, so -5 and 5 type alike. As a result, "-2147483648" fails the
    // INT range check below and types as NUMERIC(10,0).
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    // A literal with x as its second character is binary, taking one byte per two hex digits and
    // at least one. For example, "0x1A2B" has size 6, and (6 - 1) / 2 = 2 gives VARBINARY(2); "0x"
    // gives VARBINARY(1).
    if (text.size() > 1 && (text[1] == 'x' || text[1] == 'X')) {
        return SqlType::text(TypeKind::VarBinary, std::max<int>(1, static_cast<int>(text.size() - 1) / 2));
    }
    // Any e or E, wherever it stands, makes the literal FLOAT, as in 1E3.
    if (text.find_first_of("eE") != std::string_view::npos) return SqlType::of(TypeKind::Float);
    std::size_t point = text.find('.');
    if (point == std::string_view::npos) {
        // Leading zeros do not count as digits, and a literal made only of zeros is treated as
        // "0".
        std::size_t first = text.find_first_not_of('0');
        std::string_view significant = first == std::string_view::npos ? std::string_view("0") : text.substr(first);
        // Up to nine digits always fit INT. With ten digits, comparing the strings compares the
        // values, since they have equal length: "2147483647" is INT and "2147483648" is
        // NUMERIC(10,0). Longer integers become NUMERIC of their digit count, capped at 38.
        if (significant.size() < 10 || (significant.size() == 10 && significant <= "2147483647")) {
            return SqlType::of(TypeKind::Int);
        }
        return SqlType::decimal(std::min<int>(38, static_cast<int>(significant.size())), 0);
    }
    // With a point, precision counts the integer digits after leading zeros plus every digit after
    // the point, at least 1 and at most 38. So "0.10" gives 0 + 2, NUMERIC(2,2); "12.5" gives
    // NUMERIC(3,1); and "5." gives NUMERIC(1,0).
    std::string_view whole = text.substr(0, point);
    std::size_t first = whole.find_first_not_of('0');
    int wholeDigits = first == std::string_view::npos ? 0 : static_cast<int>(whole.size() - first);
    int scale = digitsOf(text.substr(point + 1));
    return SqlType::decimal(std::min(38, std::max(1, wholeDigits + scale)), std::min(38, scale));
}

// Equal kinds merge into one wider type. Otherwise the operand of higher rank is returned
// unchanged with its own length, so VARCHAR(50) against NVARCHAR(10) gives NVARCHAR(10).
SqlType higherPrecedence(const SqlType& a, const SqlType& b) {
    if (a.kind == b.kind) {
        SqlType wider = a;
        // Decimals keep the larger scale and the larger count of integer digits. NUMERIC(5,2) with
        // NUMERIC(10,0) gives scale 2 and max(3, 10) = 10 integer digits, so NUMERIC(12,2).
        // limitDecimal cuts this beyond 38, and the result has no declared name.
        if (a.kind == TypeKind::Decimal) {
            int scale = std::max(a.scale, b.scale);
            int whole = std::max(a.precision - a.scale, b.precision - b.scale);
            wider = limitDecimal(whole + scale, scale);
        } else if (a.length >= 0 && (b.length < 0 || b.length > a.length)) {
            wider.length = b.length;
        }
        return wider;
    }
    return precedence(a.kind) >= precedence(b.kind) ? a : b;
}

// Kinds not listed, including text, dates, Unknown and Null, give the default SqlType, whose kind
// is Unknown.
SqlType sumResult(const SqlType& type) {
    switch (type.kind) {
        case TypeKind::Bit:
        case TypeKind::TinyInt:
        case TypeKind::SmallInt:
        case TypeKind::Int: return SqlType::of(TypeKind::Int);
        case TypeKind::BigInt: return SqlType::of(TypeKind::BigInt);
        case TypeKind::Decimal: return SqlType::decimal(38, type.scale);
        case TypeKind::Money:
        case TypeKind::SmallMoney: return SqlType::of(TypeKind::Money);
        case TypeKind::Real:
        case TypeKind::Float: return SqlType::of(TypeKind::Float);
        default: return SqlType{};
    }
}

SqlType textFunctionResult(const SqlType& source, int length) {
    // Numbers, dates, Unknown and Null are treated as VARCHAR(8000). TEXT and NTEXT become
    // VARCHAR(8000) and NVARCHAR(4000), and CHAR and NCHAR become their varying kinds with their
    // length kept.
    SqlType type = source.isText() ? source : SqlType::text(TypeKind::VarChar, 8000);
    if (type.kind == TypeKind::Text) type = SqlType::text(TypeKind::VarChar, 8000);
    if (type.kind == TypeKind::NText) type = SqlType::text(TypeKind::NVarChar, 4000);
    if (type.kind == TypeKind::Char) type.kind = TypeKind::VarChar;
    if (type.kind == TypeKind::NChar) type.kind = TypeKind::NVarChar;
    // A known length narrows the result only when it is shorter or the source is MAX, and never
    // below 1. NCHAR(10) cut to 3 gives NVARCHAR(3), VARCHAR(5) with 20 stays VARCHAR(5), and a
    // length of 0 gives 1.
    if (length >= 0 && (type.length < 0 || length < type.length)) type.length = std::max(1, length);
    return type;
}

// Within 38 digits the type is kept as asked, with precision at least 1 and the scale unchecked.
// Beyond 38, precision becomes 38 and the scale is cut to what the integer digits leave, but not
// below 6 and never above the scale asked for. (45,20) has 25 integer digits, so min(20, max(6,
// 13)) = 13 gives NUMERIC(38,13). (50,10) has 40, so max(6, -2) = 6 gives NUMERIC(38,6).
SqlType limitDecimal(int precision, int scale) {
    if (precision <= 38) return SqlType::decimal(std::max(1, precision), scale);
    int whole = precision - scale;
    int kept = std::min(scale, std::max(6, 38 - whole));
    return SqlType::decimal(38, kept);
}

SqlType arithmeticResult(char op, const SqlType& a, const SqlType& b) {
    SqlType winner = higherPrecedence(a, b);
    // An unknown or NULL operand gives a known result only when the other operand is REAL or
    // FLOAT. Otherwise the result stays Unknown and the value decides at run time. The right
    // operand is checked the same way next.
    if (!a.isKnown()) return b.isKnown() && b.isApproximate() ? b : SqlType{};
    if (!b.isKnown()) return a.isApproximate() ? a : SqlType{};
    // REAL or FLOAT winning gives that plain type; FLOAT outranks REAL, so REAL * FLOAT is FLOAT.
    if (winner.isApproximate()) return SqlType::of(winner.kind);
    if (winner.isInteger()) {
        // Two integers give the wider integer type (bit arithmetic is done as tinyint at least).
        return winner.kind == TypeKind::Bit ? SqlType::of(TypeKind::TinyInt) : SqlType::of(winner.kind);
    }
    // Either money kind winning gives MONEY, so INT + SMALLMONEY and SMALLMONEY + SMALLMONEY both
    // give MONEY.
    if (winner.kind == TypeKind::Money || winner.kind == TypeKind::SmallMoney) return SqlType::of(TypeKind::Money);
    // Only decimal arithmetic remains. Both sides convert with asDecimal, so INT counts as
    // NUMERIC(10,0) and MONEY as NUMERIC(19,4).
    SqlType x = a.asDecimal();
    SqlType y = b.asDecimal();
    int p1 = x.precision, s1 = x.scale, p2 = y.precision, s2 = y.scale;
    switch (op) {
        case '+':
        case '-': {
            // + and - keep the larger scale and the larger integer digit count, plus one digit for
            // a carry. NUMERIC(5,2) + INT gives scale 2 and 10 + 2 + 1 = 13, so NUMERIC(13,2).
            int scale = std::max(s1, s2);
            return limitDecimal(std::max(p1 - s1, p2 - s2) + scale + 1, scale);
        }
        // NUMERIC(5,2) * INT gives 5 + 10 + 1 = 16 digits and 2 + 0 places, so NUMERIC(16,2).
        case '*': return limitDecimal(p1 + p2 + 1, s1 + s2);
        case '/': {
            // Division keeps at least 6 places. NUMERIC(5,2) / INT has scale max(6, 2 + 10 + 1) =
            // 13 and precision 3 + 0 + 13 = 16, so NUMERIC(16,13).
            int scale = std::max(6, s1 + p2 + 1);
            return limitDecimal(p1 - s1 + s2 + scale, scale);
        }
        default: {  // %
            // Any other op is taken as modulo, which keeps the smaller integer digit count:
            // NUMERIC(5,2) % INT gives min(3, 10) + 2 = 5, so NUMERIC(5,2).
            int scale = std::max(s1, s2);
            return limitDecimal(std::min(p1 - s1, p2 - s2) + scale, scale);
        }
    }
}

int storedBytes(const SqlType& type) {
    switch (type.kind) {
        case TypeKind::Bit:
        case TypeKind::TinyInt: return 1;
        case TypeKind::SmallInt: return 2;
        case TypeKind::Int:
        case TypeKind::Real:
        case TypeKind::SmallMoney:
        case TypeKind::SmallDateTime: return 4;
        case TypeKind::BigInt:
        case TypeKind::Money:
        case TypeKind::Float:
        case TypeKind::DateTime: return 8;
        case TypeKind::Date: return 3;
        case TypeKind::Guid: return 16;
        // Decimal bytes step with precision: 5 up to 9 digits, 9 up to 19, 13 up to 28 and 17
        // beyond.
        case TypeKind::Decimal: return type.precision <= 9 ? 5 : type.precision <= 19 ? 9 : type.precision <= 28 ? 13 : 17;
        case TypeKind::Char:
        // A MAX length (-1) gives 0 here, and NCHAR takes two bytes per character.
        case TypeKind::Binary: return std::max(0, type.length);
        case TypeKind::NChar: return std::max(0, 2 * type.length);
        default: return 0;
    }
}

void describeField(const SqlType& type, FieldDefinition& field) {
    // Precision and scale are reset first and set only for Decimal, so a reused field never keeps
    // an earlier decimal's figures.
    field.precision = 0;
    field.scale = 0;
    switch (type.kind) {
        // BIT reports the Boolean code with a defined size of 2.
        case TypeKind::Bit: field.type = DataType::Boolean; field.definedSize = 2; break;
        case TypeKind::TinyInt: field.type = DataType::TinyInt; field.definedSize = 1; break;
        case TypeKind::SmallInt: field.type = DataType::SmallInt; field.definedSize = 2; break;
        case TypeKind::Int: field.type = DataType::Integer; field.definedSize = 4; break;
        case TypeKind::BigInt: field.type = DataType::BigInt; field.definedSize = 8; break;
        case TypeKind::Decimal:
            field.type = DataType::Numeric;
            // Every Decimal reports the same defined size, 19, whatever its precision.
            field.definedSize = 19;
            field.precision = type.precision;
            field.scale = type.scale;
            break;
        case TypeKind::SmallMoney:
        case TypeKind::Money: field.type = DataType::Currency; field.definedSize = 8; break;
        case TypeKind::Real: field.type = DataType::Single; field.definedSize = 4; break;
        case TypeKind::Float: field.type = DataType::Double; field.definedSize = 8; break;
        case TypeKind::Char: field.type = DataType::Char; field.definedSize = type.length; break;
        case TypeKind::VarChar: field.type = DataType::VarChar; field.definedSize = type.length; break;
        case TypeKind::Text: field.type = DataType::LongVarChar; field.definedSize = 2147483647; break;
        case TypeKind::NChar: field.type = DataType::WChar; field.definedSize = type.length; break;
        case TypeKind::NVarChar: field.type = DataType::VarWChar; field.definedSize = type.length; break;
        case TypeKind::NText: field.type = DataType::LongVarWChar; field.definedSize = 1073741823; break;
        case TypeKind::SmallDateTime:
        case TypeKind::DateTime: field.type = DataType::DBTimeStamp; field.definedSize = 16; break;
        case TypeKind::Date: field.type = DataType::DBDate; field.definedSize = 6; break;
        case TypeKind::Guid: field.type = DataType::Guid; field.definedSize = 16; break;
        case TypeKind::Binary:
        // Binary kinds report the VarChar code, sized by their byte length.
        case TypeKind::VarBinary: field.type = DataType::VarChar; field.definedSize = type.length; break;
        case TypeKind::Unknown:
        case TypeKind::Null: field.type = DataType::VarChar; field.definedSize = 0; break;
    }
    // A MAX length (-1) from a text or binary kind becomes the largest int.
    if (field.definedSize < 0) field.definedSize = 2147483647;  // MAX
}

}  // namespace vamrules::tsql
