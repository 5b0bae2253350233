// CONVERT's styles printed for SQLite (the printer walker checks a constant style, functions.hpp;
// the functions check one read per row): dates
// travel as the adapter's 'yyyy-mm-dd hh:mi:ss.mmm' text and go through the SQLite functions
// tsql_text, tsql_datetime and tsql_date (src/backends/sqlite/sqlite_functions.cpp), which run the engine-free
// rules of dates.hpp and conversions.hpp.
#include "tsql/sqlite_printer.hpp"

namespace vamrules::tsql {

namespace {

std::string sourceName(StyledSource source) {
    switch (source) {
        case StyledSource::Date: return "'date'";
        case StyledSource::Money: return "'money'";
        case StyledSource::Float: return "'float'";
    }
    return {};
}

}  // namespace

std::string SqlitePrinter::styledText(const Typed& value, const SqlType& to, StyledSource source,
                                      const ConversionStyle& style) {
    return "tsql_text(" + value.sql + ", " + quoteString(to.text()) + ", " + sourceName(source) + ", " + style.sql + ")";
}

std::string SqlitePrinter::dateTimeByStyle(const Typed& value, const SqlType& read, const ConversionStyle& style) {
    const char* function = read.kind == TypeKind::Date ? "tsql_date(" : "tsql_datetime(";
    return function + value.sql + ", " + style.sql + ")";
}

}  // namespace vamrules::tsql
