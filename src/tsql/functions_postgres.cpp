// CONVERT's styles printed for PostgreSQL (the printer walker checks a constant style,
// functions.hpp; the support functions check one read per row), the text of a number checked
// against the length of its text type, and a text literal that cannot convert, through the support
// functions of db/postgres/50_dates_and_styles.sql.
#include "tsql/postgres_printer.hpp"

#include <algorithm>

#include "tsql/conversions.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql {

namespace {

// The length of a text type that a number's text must fit; -1 when unlimited.
int lengthOf(const SqlType& to) {
    const bool unlimited = to.length < 0 || to.kind == TypeKind::Text || to.kind == TypeKind::NText;
    return unlimited ? -1 : to.length;
}

bool isNational(const SqlType& to) { return to.kind == TypeKind::NChar || to.kind == TypeKind::NVarChar; }

std::string fitted(const std::string& text, const SqlType& to, const char* kind) {
    if (lengthOf(to) < 0) return text;
    return "tsql_fit_number(" + text + ", " + std::to_string(lengthOf(to)) + ", '" + kind + "', " +
           (isNational(to) ? "true" : "false") + ")";
}

}  // namespace

std::string PostgresPrinter::styledText(const Typed& value, const SqlType& to, StyledSource source,
                                        const ConversionStyle& style) {
    const std::string type = postgresType(to);
    switch (source) {
        case StyledSource::Date:  // cut to the length: CONVERT(VARCHAR(10), d, 120) is the day
            return castTo("tsql_date_text(" + value.sql + ", " + style.sql + ")", type);
        case StyledSource::Money:
            return castTo(fitted("tsql_money_text(" + value.sql + ", " + style.sql + ")", to, "money"), type);
        case StyledSource::Float:
            return castTo(fitted("tsql_float_text(" + value.sql + ", " + style.sql + ")", to, "float"), type);
    }
    return {};
}

// A NUMERIC is written with its type's scale (ROUND(1.005, 1) of a NUMERIC(4,3) is 1.000), which
// PostgreSQL's value may not carry.
std::string PostgresPrinter::fittedNumber(const Typed& value, const SqlType& to) {
    const char* kind = value.type.isInteger() ? "integer" : "decimal";
    const std::string number = value.type.kind == TypeKind::Decimal ? castTo(value.sql, postgresType(value.type)) : value.sql;
    return castTo(fitted(castTo(number, "text"), to, kind), postgresType(to));
}

// Text only: a value of another type is already a date, or fails as PostgreSQL's timestamp.
std::string PostgresPrinter::dateTimeByStyle(const Typed& value, const SqlType& read, const ConversionStyle& style) {
    if (!value.type.isText()) return read.kind == TypeKind::Date ? convert(value, read, false) : dateTime(value);
    if (style.number) {
        const DayOrder order = dayOrderOfStyle(*style.number).value_or(DayOrder::Mdy);
        if (auto failing = failingLiteral(value, read, order)) return *failing;
    }
    const char* function = read.kind == TypeKind::Date ? "tsql_date(" : "tsql_datetime(";
    return function + value.sql + ", " + style.sql + ")";
}

// PostgreSQL converts a constant while it plans the statement, so a literal that does not convert
// would fail there even in a CASE branch that is never taken. Such a literal is printed as a call
// of tsql_conversion_error, which the planner leaves for the row that reaches it (it is VOLATILE).
std::optional<std::string> PostgresPrinter::failingLiteral(const Typed& value, const SqlType& to, DayOrder order) const {
    if (!value.constant || !value.type.isText() || !isStringLiteral(value.sql)) return std::nullopt;
    const bool national = value.type.kind == TypeKind::NChar || value.type.kind == TypeKind::NVarChar;
    try {
        checkTextConversion(literalText(value.sql), national, to, order);
        return std::nullopt;
    } catch (const Error& error) {
        std::string state = std::to_string(error.number());  // the server's number in SQLSTATE T0000
        state.insert(0, 4 - std::min<std::size_t>(4, state.size()), '0');
        return "tsql_conversion_error(" + castTo("NULL", postgresType(to)) + ", " + quoteString("T" + state) + ", " +
               quoteString(error.description()) + ")";
    }
}

}  // namespace vamrules::tsql
