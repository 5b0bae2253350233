// Exact decimal numbers with a scale, as NUMERIC(p,s), DECIMAL and MONEY values are on the server.
// The value is mantissa / 10^scale with up to 38 digits; the scale is kept (0.10 stays 0.10), so a
// number prints with the digits its column declares and never with binary-float noise.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vamrules {

class Decimal {
public:
    static constexpr int kMaxPrecision = 38;

    Decimal() = default;  // 0 with scale 0
    Decimal(std::int64_t value) : mantissa_(value) {}  // NOLINT: an integer is a decimal of scale 0
    static Decimal fromParts(__int128 mantissa, int scale);

    // "12", "-0.50", "+3.", ".5", "1.5E3"; nullopt for anything else or more than 38 digits.
    static std::optional<Decimal> parse(std::string_view text);
    // The shortest decimal that reads back as the same double; throws Error(kOverflow) on inf/nan.
    static Decimal fromDouble(double value);

    __int128 mantissa() const { return mantissa_; }
    int scale() const { return scale_; }
    int precision() const;  // number of significant digits, at least max(1, scale)
    bool isZero() const { return mantissa_ == 0; }
    int sign() const { return mantissa_ < 0 ? -1 : (mantissa_ > 0 ? 1 : 0); }

    // The value at another scale, rounded half away from zero (as the server rounds on assignment).
    Decimal rescaled(int scale) const;
    // True when the value, rescaled to `scale`, has no more than `precision` digits.
    bool fitsIn(int precision, int scale) const;

    std::string toString() const;  // all `scale` digits after the point: 0.10, -3, 40.0
    double toDouble() const;
    // The integer part; throws Error(kOverflow) when it does not fit in 64 bits.
    std::int64_t toInt64() const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal operator-() const;
    // a / b rounded to `scale` digits; throws Error(kOverflow, "Divide by zero ...") when b is 0.
    static Decimal divide(const Decimal& a, const Decimal& b, int scale);

    friend bool operator==(const Decimal& a, const Decimal& b);  // by value: 1.0 == 1.00
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    __int128 mantissa_ = 0;
    int scale_ = 0;
};

}  // namespace vamrules
