// The arithmetic shared by the number readers: eight decimal digits at once,
// and the float nearest to a decimal mantissa and exponent where double
// arithmetic gives it exactly.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>

namespace zuravavere::float_arithmetic {

inline constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;
inline constexpr std::int64_t kMaxExactPower =
    22;  // 10^22 is the largest exact double power of ten
inline constexpr std::uint64_t kBitsBelowFloat = (std::uint64_t{1} << 29) - 1;
inline constexpr std::uint64_t kFloatMidpoint = std::uint64_t{1} << 28;
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The nearest doubles to 10^-k: a product with one of them is within two
// double ulps of the exact quotient, and costs far less than the division.
inline constexpr double kNegativePowersOfTen[] = {
    1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,  1e-10, 1e-11,
    1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
// Double ulps on either side of a float rounding midpoint within which the
// product above might round to the other float: twice the product's error.
inline constexpr std::uint64_t kMidpointMargin = 4;

inline constexpr std::uint64_t kPowersOfTenInteger[] = {1,      10,      100,      1000,     10000,
                                                        100000, 1000000, 10000000, 100000000};

// What exact_value relies on. A double holds every integer up to 2^53.
static_assert(kMaxExactMantissa == std::uint64_t{1} << std::numeric_limits<double>::digits);
// 10^k = 5^k * 2^k is an exact double as long as 5^k fits in 53 bits.
constexpr std::uint64_t power_of_five(std::int64_t k) {
    std::uint64_t power = 1;
    for (std::int64_t i = 0; i < k; ++i) {
        power *= 5;
    }
    return power;
}
static_assert(power_of_five(kMaxExactPower) <= kMaxExactMantissa &&
              power_of_five(kMaxExactPower + 1) > kMaxExactMantissa);
static_assert(std::size(kPowersOfTen) == static_cast<std::size_t>(kMaxExactPower) + 1 &&
              std::size(kNegativePowersOfTen) == static_cast<std::size_t>(kMaxExactPower) + 1);
// The double's bits below a float's last bit, and the half-way point among them.
static_assert(kBitsBelowFloat + 1 == std::uint64_t{1} << (std::numeric_limits<double>::digits -
                                                          std::numeric_limits<float>::digits));
static_assert(2 * kFloatMidpoint == kBitsBelowFloat + 1);
// Those bits are the ones below the float's last bit only for a normal float
// that is no infinity: every value in reach is one.
static_assert(kNegativePowersOfTen[kMaxExactPower] >= std::numeric_limits<float>::min());
static_assert(static_cast<double>(kMaxExactMantissa) * kPowersOfTen[kMaxExactPower] <
              std::numeric_limits<float>::max());

// The number written by eight digit values, one per byte, the first digit in
// the lowest byte.
inline std::uint64_t eight_digits_value(std::uint64_t digits) noexcept {
    constexpr std::uint64_t kLowBytes = 0x000000FF000000FFu;
    constexpr std::uint64_t kHundredsAndMillions = 100 + (std::uint64_t{1000000} << 32);
    constexpr std::uint64_t kOnesAndTenThousands = 1 + (std::uint64_t{10000} << 32);
    digits = digits * 10 + (digits >> 8);  // pairs of digits in every other byte
    return ((digits & kLowBytes) * kHundredsAndMillions +
            ((digits >> 16) & kLowBytes) * kOnesAndTenThousands) >>
           32;
}

// MAGNITUDE, negated when NEGATIVE: as a bit operation, since signs in the
// data follow no pattern a branch predictor could learn.
inline float with_sign(float magnitude, bool negative) noexcept {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(magnitude) |
                                (static_cast<std::uint32_t>(negative) << 31));
}

// The float nearest to MANTISSA * 10^EXPONENT, negated when NEGATIVE, where
// double arithmetic gives it exactly; false where it cannot tell.
inline bool exact_value(std::uint64_t mantissa, std::int64_t exponent, bool negative,
                        float& value) noexcept {
    if (mantissa > kMaxExactMantissa || exponent < -kMaxExactPower || exponent > kMaxExactPower) {
        return false;
    }
    const double mantissa_value = static_cast<double>(mantissa);
    if (exponent < 0) {
        // The product is within two double ulps of the exact value, so it
        // rounds to the same float unless a float rounding midpoint lies
        // within the margin; only then is the exact quotient needed.
        const double product = mantissa_value * kNegativePowersOfTen[-exponent];
        const std::uint64_t below_float = std::bit_cast<std::uint64_t>(product) & kBitsBelowFloat;
        if (below_float - (kFloatMidpoint - kMidpointMargin) > 2 * kMidpointMargin) [[likely]] {
            value = with_sign(static_cast<float>(product), negative);
            return true;
        }
    }
    // Both operands are exact doubles, so the double is the correctly rounded
    // value; rounding it to float is then exact unless it sits on a float
    // rounding midpoint, where the first rounding may have moved it there.
    const double scaled = exponent < 0 ? mantissa_value / kPowersOfTen[-exponent]
                                       : mantissa_value * kPowersOfTen[exponent];
    if ((std::bit_cast<std::uint64_t>(scaled) & kBitsBelowFloat) == kFloatMidpoint) {
        return false;
    }
    value = with_sign(static_cast<float>(scaled), negative);
    return true;
}

}  // namespace zuravavere::float_arithmetic
