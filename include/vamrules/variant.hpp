// The value type that flows between the host, the record sets and the engines: COM's VARIANT
// reduced to what the component uses. Empty and Null are distinct (an INI key that is missing is
// Empty; a database NULL is Null).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vamrules/decimal.hpp"

namespace vamrules {

struct DateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;

    // "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]", "YYYY/M/D", "YYYY-MM-DDTHH:MM:SS"; nullopt otherwise.
    static std::optional<DateTime> parse(std::string_view text);
    static DateTime now();  // local time
    bool hasTime() const { return hour || minute || second || millisecond; }
    std::string dateText() const;  // "YYYY-MM-DD"
    std::string text() const;      // "YYYY-MM-DD" when there is no time, else "YYYY-MM-DD HH:MM:SS"
    auto operator<=>(const DateTime&) const = default;
};

enum class VariantType { Empty, Null, Boolean, Int16, Int32, Int64, Single, Double, Decimal, Currency, Text, DateTime, Guid };

class Variant {
public:
    Variant() = default;  // Empty
    Variant(bool v) : value_(v) {}  // NOLINT(google-explicit-constructor): values convert freely, as in COM
    Variant(std::int16_t v) : value_(v) {}  // NOLINT
    Variant(std::int32_t v) : value_(v) {}  // NOLINT
    Variant(std::int64_t v) : value_(v) {}  // NOLINT
    Variant(float v) : value_(v) {}  // NOLINT
    Variant(double v) : value_(v) {}  // NOLINT
    Variant(Decimal v) : value_(v) {}  // NOLINT
    Variant(std::string v) : value_(std::move(v)) {}  // NOLINT
    Variant(std::string_view v) : value_(std::string(v)) {}  // NOLINT
    Variant(const char* v) : value_(std::string(v)) {}  // NOLINT
    Variant(DateTime v) : value_(v) {}  // NOLINT

    static Variant null();
    static Variant currency(Decimal v);     // kept at scale 4
    static Variant guid(std::string text);  // "{XXXXXXXX-...}"

    VariantType type() const;
    bool isEmpty() const { return type() == VariantType::Empty; }
    bool isNull() const { return type() == VariantType::Null; }
    bool isNumeric() const;  // Boolean excluded
    bool isText() const { return type() == VariantType::Text; }

    // Conversions, as COM's VariantChangeType does them. Empty reads as "", 0, False and the zero
    // date (1899-12-30). The plain forms throw Error(kTypeMismatch) for Null and for text that is not
    // a number (or date, or Boolean, for those conversions); the *OrZero forms read Null as 0 too.
    // Dates read as numbers are OLE date serials (days since 1899-12-30, time as the fraction).
    // Null and Empty as ""; Boolean as "True"/"False"; Decimal keeps its scale (0.10); Currency as
    // COM prints it (1.5, not 1.5000); Double with up to 15 significant digits and Single with 7,
    // in exponent form ("1E+15", "1E-05") only outside 1E-04..1E+15; dates as DateTime::text.
    std::string toText() const;
    double toDouble() const;
    std::int64_t toInt64() const;   // rounds half to even, as COM does
    Decimal toDecimal() const;
    bool toBool() const;            // numbers: non-zero; text: "True"/"False" or a number
    DateTime toDateTime() const;
    double toDoubleOrZero() const { return isNull() ? 0.0 : toDouble(); }
    Decimal toDecimalOrZero() const { return isNull() ? Decimal() : toDecimal(); }
    std::int64_t toInt64OrZero() const { return isNull() ? 0 : toInt64(); }

    // Equality of kind and value; numbers of different kinds compare by value (1 == 1.0).
    friend bool operator==(const Variant& a, const Variant& b);

private:
    struct NullTag { bool operator==(const NullTag&) const = default; };
    struct CurrencyValue { Decimal value; bool operator==(const CurrencyValue&) const = default; };
    struct GuidValue { std::string text; bool operator==(const GuidValue&) const = default; };
    std::variant<std::monostate, NullTag, bool, std::int16_t, std::int32_t, std::int64_t, float, double, Decimal,
                 CurrencyValue, std::string, DateTime, GuidValue>
        value_;
};

}  // namespace vamrules
