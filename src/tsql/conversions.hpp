// Text made from numbers as the server makes it, engine-free: MONEY and FLOAT by CONVERT's styles
// (style 0 when none is given: MONEY with two decimals, FLOAT with at most six significant
// digits), and what happens when the text is longer than the VARCHAR(n) it goes into; and which
// texts convert to a number or a date. The SQLite functions run these rules; PostgreSQL's support
// functions follow the same ones, and its printer leaves a text literal that does not convert to
// the row that reaches it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tsql/dates.hpp"
#include "tsql/types.hpp"
#include "vamrules/decimal.hpp"

namespace vamrules::tsql {

// CONVERT(VARCHAR, money, style): 0 "4235.98", 1 "3,510.92", 2 and 126 "4235.9819"; nullopt for
// another style.
std::optional<std::string> moneyText(const Decimal& value, int style);
// CONVERT(VARCHAR, float, style): 0 at most 6 significant digits ("0.333333", "1.23457e+008"),
// 1 always 8 in scientific notation, 2 and 126 always 16; nullopt for another style.
std::optional<std::string> floatText(double value, int style);

// What the server does with the text of a number longer than the text type it is converted to:
// an integer becomes "*" in CHAR and VARCHAR; anything else is an arithmetic overflow (8115).
enum class NumberKind { Integer, Decimal, Money, Float };
// `text` when it fits `length` characters (-1: no limit), else "*" or the server's error.
std::string fittedNumberText(std::string text, int length, NumberKind kind, bool national);

// A type's name as the server's messages give it: int, numeric, varchar, ...
std::string typeWord(const SqlType& type);

// Text converted to a number, BIT or a date (read in `order`) as the server reads it: blanks around it ignored, a
// blank text 0 for any number but NUMERIC; the server's error when it does not convert (245 for
// an integer or BIT, 8114 for another number, 8115 for a value beyond the type, 241 and 242 for a
// date). Returns for text that converts and for a conversion to any other type.
void checkTextConversion(std::string_view text, bool national, const SqlType& to, DayOrder order = DayOrder::Mdy);

// The server's error for a style CONVERT does not know for the type it converts from (281).
[[noreturn]] void failStyle(int style, std::string_view from);
// The same for text read as a date by a style that is no date style.
[[noreturn]] void failStyleToDate(int style);

}  // namespace vamrules::tsql
