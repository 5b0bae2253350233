// Decimal: exact numbers as mantissa / 10^scale. Every result is formed exactly in a 256-bit
// intermediate and then brought back to at most 38 digits and scale 38 by one routine, `settle`,
// which rounds half away from zero (as the server does when it stores a value) and reports
// Error(kOverflow) when the integer part alone needs more than 38 digits.
#include "vamrules/decimal.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "data/wide_uint.hpp"
#include "vamrules/error.hpp"

namespace vamrules {
namespace {

using detail::WideUint;
using u128 = unsigned __int128;

// Digits and scale share one limit of 38.
constexpr int kMaxDigits = Decimal::kMaxPrecision;
constexpr int kMaxScale = Decimal::kMaxPrecision;

// Negating after the cast to unsigned keeps the most negative __int128 from overflowing.
u128 magnitude(__int128 value) { return value < 0 ? -static_cast<u128>(value) : static_cast<u128>(value); }

// Zero counts as one digit.
int digitCount(u128 value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

[[noreturn]] void overflow(const char* what) {
    throw Error(errc::kOverflow, std::string("Arithmetic overflow: ") + what + " needs more than 38 digits", "Decimal");
}

void scaleUp(WideUint& value, int places) {
    for (int i = 0; i < places; ++i) value.multiplyAdd(10);
}

// Drops `places` digits, rounding half away from zero on the magnitude.
void roundOff(WideUint& value, int places) {
    std::uint32_t lastDropped = 0;
    for (int i = 0; i < places; ++i) lastDropped = value.divideSmall(10);
    if (places > 0 && lastDropped >= 5) value.multiplyAdd(1, 1);
}

// Brings an exact intermediate back into range: scale 0..38 and at most 38 digits.
Decimal settle(bool negative, WideUint value, int scale, const char* what) {
    // A negative scale means trailing zeros, so the value is multiplied out to an integer.
    if (scale < 0) {
        scaleUp(value, -scale);
        scale = 0;
    }
    for (;;) {
        // drop is the larger of the excess scale and the excess digits. A 40-digit value at scale
        // 5 drops 2 places and ends at scale 3. When more must be dropped than there are fraction
        // digits, the integer part alone is too long.
        const int drop = std::max({scale - kMaxScale, value.digits() - kMaxDigits, 0});
        if (drop == 0) break;
        if (drop > scale) overflow(what);
        roundOff(value, drop);  // a carry (99.96 -> 100.0) may need one more pass
        scale -= drop;
    }
    // At most 38 digits remain, so the value fits in 128 bits.
    const auto mantissa = static_cast<__int128>(value.low128());
    return Decimal::fromParts(negative ? -mantissa : mantissa, scale);
}

WideUint alignedMagnitude(const Decimal& d, int scale) {
    WideUint value(magnitude(d.mantissa()));
    scaleUp(value, scale - d.scale());
    return value;
}

// Subtraction flips b's sign. A zero b never counts as negative. With equal signs the magnitudes
// add; otherwise the smaller is taken from the larger and the larger's sign is kept. For 1.5 +
// (-2.25) at scale 2: 225 - 150 = 75, negative, giving -0.75.
Decimal addSigned(const Decimal& a, const Decimal& b, bool negateB) {
    const int scale = std::max(a.scale(), b.scale());
    WideUint x = alignedMagnitude(a, scale), y = alignedMagnitude(b, scale);
    const bool xNegative = a.sign() < 0;
    const bool yNegative = (b.sign() < 0) != negateB && !b.isZero();
    if (xNegative == yNegative) {
        x.add(y);
        return settle(xNegative, x, scale, "sum");
    }
    if (x >= y) {
        x.subtract(y);
        // Equal magnitudes give 0, and a negated zero mantissa is still 0.
        return settle(xNegative, x, scale, "difference");
    }
    y.subtract(x);
    return settle(yNegative, y, scale, "difference");
}

}  // namespace

Decimal Decimal::fromParts(__int128 mantissa, int scale) {
    if (scale < 0 || scale > kMaxScale)
        throw Error(errc::kInvalidArgument, "Decimal scale " + std::to_string(scale) + " is outside 0..38", "Decimal");
    if (digitCount(magnitude(mantissa)) > kMaxDigits) overflow("value");
    Decimal d;
    d.mantissa_ = mantissa;
    d.scale_ = scale;
    return d;
}

// Leading zeros are not significant. More than 38 significant digits makes the text fail rather
// than round.
std::optional<Decimal> Decimal::parse(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    WideUint value;
    int significant = 0, fractionDigits = 0, anyDigits = 0;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // A second '.' ends the loop, and the check that all text was used then rejects it.
        if (c == '.' && !inFraction) {
            inFraction = true;
        } else if (c >= '0' && c <= '9') {
            ++anyDigits;
            if (inFraction) ++fractionDigits;
            if (significant > 0 || c != '0') ++significant;
            if (significant > kMaxDigits) return std::nullopt;
            value.multiplyAdd(10, static_cast<std::uint32_t>(c - '0'));
        } else {
            break;
        }
    }
    // "", "-" and "." have no digits and fail.
    if (anyDigits == 0) return std::nullopt;

    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const char* first = text.data() + i;
        const char* last = text.data() + text.size();
        if (first != last && *first == '+') ++first;
        // from_chars does not take a leading '+', so it is skipped first. An exponent too large
        // for long long fails.
        auto [end, error] = std::from_chars(first, last, exponent);
        if (error != std::errc() || end == first) return std::nullopt;
        i = static_cast<std::size_t>(end - text.data());
    }
    if (i != text.size()) return std::nullopt;

    // For "1.5e3", value 15 and fraction digits 1 give scale -2. settle turns that into 1500 at
    // scale 0.
    const long long scale = fractionDigits - exponent;
    // A zero keeps its clamped scale, so "0.000" has scale 3.
    if (value.isZero()) return fromParts(0, static_cast<int>(std::clamp(scale, 0LL, static_cast<long long>(kMaxScale))));
    // A nonzero value at scale below -38 has at least 39 integer digits.
    if (scale < -kMaxDigits) return std::nullopt;                       // far too large
    // The value has at most 38 digits, so dropping more than 39 places would round it to zero
    // anyway.
    if (scale > kMaxScale + kMaxDigits + 1) return fromParts(0, kMaxScale);  // far below the smallest step
    try {
        return settle(negative, value, static_cast<int>(scale), "value");
    } catch (const Error&) {
        return std::nullopt;
    }
}

// The shortest text that reads back to the same double is used. 0.1 therefore becomes exactly 0.1.
// Too large a value makes parse fail and throws; a tiny one becomes zero at scale 38.
Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value)) throw Error(errc::kOverflow, "Cannot convert an infinite or undefined number to a decimal", "Decimal");
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;  // the buffer holds every shortest representation
    auto parsed = parse(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    if (!parsed) overflow("value");
    return *parsed;
}

// For 0.05 (mantissa 5, scale 2) the result is 2.
int Decimal::precision() const { return std::max({digitCount(magnitude(mantissa_)), scale_, 1}); }

// Rounds half away from zero, as settle does: 1.25 at scale 1 becomes 1.3, and -1.25 becomes -1.3.
Decimal Decimal::rescaled(int scale) const {
    if (scale < 0 || scale > kMaxScale)
        throw Error(errc::kInvalidArgument, "Decimal scale " + std::to_string(scale) + " is outside 0..38", "Decimal");
    WideUint value(magnitude(mantissa_));
    if (scale >= scale_) {
        scaleUp(value, scale - scale_);
    } else {
        roundOff(value, scale_ - scale);
    }
    if (value.digits() > kMaxDigits) overflow("value");
    const auto m = static_cast<__int128>(value.low128());
    return fromParts(mantissa_ < 0 ? -m : m, scale);
}

// Uses the same rounding as rescaled but returns false where rescaled would throw. 99.96 does not
// fit (3,1), because rounding gives 1000, which has 4 digits.
bool Decimal::fitsIn(int precision, int scale) const {
    if (scale < 0 || scale > precision) return false;
    if (scale > kMaxScale) return false;
    WideUint value(magnitude(mantissa_));
    if (scale >= scale_) {
        scaleUp(value, scale - scale_);
    } else {
        roundOff(value, scale_ - scale);
    }
    return value.digits() <= precision;
}

// Mantissa -5 at scale 3: the digits are padded to "5000" and reversed to "0005". The point goes
// before the last three, giving "0.005", then the sign gives "-0.005".
std::string Decimal::toString() const {
    std::string digits;
    u128 value = magnitude(mantissa_);
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    while (static_cast<int>(digits.size()) <= scale_) digits.push_back('0');  // at least "0." before the fraction
    std::reverse(digits.begin(), digits.end());
    if (scale_ > 0) digits.insert(digits.end() - scale_, '.');
    if (mantissa_ < 0) digits.insert(digits.begin(), '-');
    return digits;
}

// Converting through text gives the nearest double to the exact value.
double Decimal::toDouble() const {
    const std::string text = toString();
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

std::int64_t Decimal::toInt64() const {
    __int128 integer = mantissa_;
    for (int i = 0; i < scale_; ++i) integer /= 10;  // truncates toward zero
    if (integer > std::numeric_limits<std::int64_t>::max() || integer < std::numeric_limits<std::int64_t>::min())
        throw Error(errc::kOverflow, "Overflow: " + toString() + " does not fit in a 64-bit integer", "Decimal");
    return static_cast<std::int64_t>(integer);
}

Decimal operator+(const Decimal& a, const Decimal& b) { return addSigned(a, b, false); }
Decimal operator-(const Decimal& a, const Decimal& b) { return addSigned(a, b, true); }

// Scales add: 1.5 × 2.25 is 3375 at scale 3, which is 3.375. A scale over 38 is rounded by settle.
Decimal operator*(const Decimal& a, const Decimal& b) {
    const bool negative = (a.sign() < 0) != (b.sign() < 0) && !a.isZero() && !b.isZero();
    return settle(negative, WideUint::multiply(magnitude(a.mantissa()), magnitude(b.mantissa())), a.scale() + b.scale(),
                  "product");
}

Decimal Decimal::operator-() const { return fromParts(-mantissa_, scale_); }

// 1/3 at scale 2: shift is 2 and the first quotient is 0 with remainder 1. Two digit steps give 33
// with remainder 1. Twice the remainder is 2, below 3, so the result is 0.33.
Decimal Decimal::divide(const Decimal& a, const Decimal& b, int scale) {
    if (b.isZero()) throw Error(errc::kOverflow, "Divide by zero error encountered", "Decimal");
    if (scale < 0 || scale > kMaxScale)
        throw Error(errc::kInvalidArgument, "Decimal scale " + std::to_string(scale) + " is outside 0..38", "Decimal");
    // |a| / |b| * 10^scale = A * 10^shift / B with shift = scale + b.scale - a.scale.
    const int shift = scale + b.scale() - a.scale();
    const u128 numerator = magnitude(a.mantissa());
    WideUint divisor(magnitude(b.mantissa()));
    // When shift is negative the divisor is multiplied instead. a at scale 5 over b at scale 0 for
    // scale 2 multiplies the divisor by 1000.
    scaleUp(divisor, std::max(0, -shift));

    WideUint quotient, remainder(numerator);
    if (divisor <= remainder) {  // both fit 128 bits here
        quotient = WideUint(numerator / divisor.low128());
        remainder = WideUint(numerator % divisor.low128());
    }
    for (int i = 0; i < shift; ++i) {  // long division, one decimal digit at a time
        remainder.multiplyAdd(10);
        std::uint32_t digit = 0;
        while (divisor <= remainder) {
            remainder.subtract(divisor);
            ++digit;
        }
        // Stops the loop before the quotient grows past 76 digits.
        if (quotient.digits() >= 2 * kMaxDigits) overflow("quotient");
        quotient.multiplyAdd(10, digit);
    }
    WideUint twiceRemainder = remainder;
    twiceRemainder.multiplyAdd(2);
    // Rounds up when the remainder is at least half the divisor, which is half away from zero on
    // the magnitude.
    if (divisor <= twiceRemainder) quotient.multiplyAdd(1, 1);

    // A quotient that rounds to zero is never negative.
    const bool negative = (a.sign() < 0) != (b.sign() < 0) && !quotient.isZero();
    return settle(negative, quotient, scale, "quotient");
}

// Signs decide first. Magnitudes are then compared at a shared scale, and the order is reversed
// for negatives.
std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.sign() != b.sign()) return a.sign() <=> b.sign();
    const int scale = std::max(a.scale(), b.scale());
    const auto byMagnitude = alignedMagnitude(a, scale) <=> alignedMagnitude(b, scale);
    return a.sign() < 0 ? 0 <=> byMagnitude : byMagnitude;
}

// Compares by value, so 1.50 equals 1.5 whatever the scales.
bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

}  // namespace vamrules
