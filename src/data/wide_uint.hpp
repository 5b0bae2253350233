// A 256-bit unsigned integer for the intermediate results of Decimal arithmetic. Two 38-digit
// mantissas multiply to 76 digits and aligning scales can add 38 more zeros; 2^256 (about 1.16e77)
// holds 77 decimal digits, which is every intermediate that Decimal forms. Only the operations
// Decimal needs are here; callers keep values below 10^77, so no operation overflows.
#pragma once

#include <array>
#include <cstdint>

namespace vamrules::detail {

class WideUint {
public:
    WideUint() = default;
    explicit WideUint(unsigned __int128 value) : limbs_{static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64), 0, 0} {}

    bool isZero() const { return (limbs_[0] | limbs_[1] | limbs_[2] | limbs_[3]) == 0; }
    bool fitsIn128() const { return limbs_[2] == 0 && limbs_[3] == 0; }
    unsigned __int128 low128() const { return (static_cast<unsigned __int128>(limbs_[1]) << 64) | limbs_[0]; }

    // this = this * factor + addend
    void multiplyAdd(std::uint32_t factor, std::uint32_t addend = 0) {
        unsigned __int128 carry = addend;
        for (auto& limb : limbs_) {
            unsigned __int128 product = static_cast<unsigned __int128>(limb) * factor + carry;
            limb = static_cast<std::uint64_t>(product);
            carry = product >> 64;
        }
    }
    // Divides in place and returns the remainder.
    std::uint32_t divideSmall(std::uint32_t divisor) {
        unsigned __int128 remainder = 0;
        for (int i = 3; i >= 0; --i) {
            unsigned __int128 current = (remainder << 64) | limbs_[i];
            limbs_[i] = static_cast<std::uint64_t>(current / divisor);
            remainder = current % divisor;
        }
        return static_cast<std::uint32_t>(remainder);
    }
    void add(const WideUint& other) {
        unsigned __int128 carry = 0;
        for (int i = 0; i < 4; ++i) {
            unsigned __int128 sum = static_cast<unsigned __int128>(limbs_[i]) + other.limbs_[i] + carry;
            limbs_[i] = static_cast<std::uint64_t>(sum);
            carry = sum >> 64;
        }
    }
    // Requires this >= other.
    void subtract(const WideUint& other) {
        std::uint64_t borrow = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint64_t a = limbs_[i], b = other.limbs_[i];
            std::uint64_t difference = a - b - borrow;
            borrow = (a < b || (a == b && borrow)) ? 1 : 0;
            limbs_[i] = difference;
        }
    }
    static WideUint multiply(unsigned __int128 a, unsigned __int128 b) {
        const std::uint64_t x[2] = {static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(a >> 64)};
        const std::uint64_t y[2] = {static_cast<std::uint64_t>(b), static_cast<std::uint64_t>(b >> 64)};
        WideUint result;
        for (int i = 0; i < 2; ++i) {
            unsigned __int128 carry = 0;
            for (int j = 0; j < 2; ++j) {
                unsigned __int128 cell = static_cast<unsigned __int128>(x[i]) * y[j] + result.limbs_[i + j] + carry;
                result.limbs_[i + j] = static_cast<std::uint64_t>(cell);
                carry = cell >> 64;
            }
            result.limbs_[i + 2] = static_cast<std::uint64_t>(carry);
        }
        return result;
    }
    int digits() const {
        WideUint copy = *this;
        int count = 0;
        do {
            copy.divideSmall(10);
            ++count;
        } while (!copy.isZero());
        return count;
    }

    friend bool operator==(const WideUint&, const WideUint&) = default;
    friend auto operator<=>(const WideUint& a, const WideUint& b) {
        for (int i = 3; i > 0; --i)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
        return a.limbs_[0] <=> b.limbs_[0];
    }

private:
    std::array<std::uint64_t, 4> limbs_{};
};

}  // namespace vamrules::detail
