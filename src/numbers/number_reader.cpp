#include "numbers/number_reader.h"

#include "numbers/float_arithmetic.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace zuravavere {

namespace {

using namespace float_arithmetic;

constexpr std::ptrdiff_t kMaxFastDigits = 19;  // always fits in 64 bits
constexpr std::int64_t kExponentCap = 100000;
static_assert(kMaxFastDigits <= std::numeric_limits<std::uint64_t>::digits10);
// A capped exponent is beyond what the fast path takes, whatever the digits.
static_assert(kExponentCap - kMaxFastDigits > kMaxExactPower);
static_assert(kExponentCap <= (std::numeric_limits<std::int64_t>::max() - 9) / 10);

inline bool is_digit(char c) noexcept {
    return static_cast<unsigned char>(c - '0') < 10;
}

// from_chars leaves the value unset for a text outside the float range; the
// nearest float is then an infinity or a zero, as strtof would give.
[[gnu::cold]] float out_of_range_value(const char* first, const char* last) noexcept {
    std::string text(first, last);
    const double magnitude = std::strtod(text.c_str(), nullptr);
    const bool negative = text.front() == '-';
    const float result =
        std::fabs(magnitude) >= 1.0 ? std::numeric_limits<float>::infinity() : 0.0f;
    return negative ? -result : result;
}

// Correctly rounded for any text of the grammar; `first` may start with a sign.
[[gnu::cold, gnu::noinline]] float slow_float(const char* first, const char* last) noexcept {
    // from_chars takes a minus sign but not a plus sign.
    if (*first == '+') {
        ++first;
    }
    float value = 0.0f;
    const auto [parsed_end, error] =
        std::from_chars(first, last, value, std::chars_format::general);
    (void)parsed_end;
    if (error == std::errc::result_out_of_range) {
        value = out_of_range_value(first, last);
    }
    return value;
}

// Appends the decimal digits at p to mantissa; returns the end of the digits.
// Eight bytes at a time while eight are left: the digits among them are
// found and converted at once, which is where most of a number's time went.
inline const char* append_digits(const char* p, const char* end, std::uint64_t& mantissa) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t digits = word - 0x3030303030303030u;
            // The high bit of every byte that is no digit; the lowest one marks
            // the first, as borrows and carries only run to higher bytes.
            const std::uint64_t non_digits =
                (digits | (digits + 0x7676767676767676u)) & 0x8080808080808080u;
            if (non_digits == 0) {
                mantissa = mantissa * 100000000 + eight_digits_value(digits);
                p += 8;
                continue;
            }
            const int count = std::countr_zero(non_digits) / 8;
            if (count > 0) {
                // Shifted up, the digits keep zeros before them and lose what follows.
                mantissa = mantissa * kPowersOfTenInteger[count] +
                           eight_digits_value(digits << (8 * (8 - count)));
            }
            return p + count;
        }
    }
    while (p < end && is_digit(*p)) {
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    return p;
}

}  // namespace

NumberResult read_float_sequentially(const char* text, const char* end, float& value) noexcept {
    const char* p = text;
    // Signs are as often minus as plus in the data: no branch to mispredict.
    const char sign = p < end ? *p : '\0';
    const bool negative = sign == '-';
    p += static_cast<int>(negative | (sign == '+'));
    const char* digits_start = p;
    // Wraps silently past 19 digits; such numbers take the exact slow path.
    std::uint64_t mantissa = 0;
    p = append_digits(p, end, mantissa);
    std::ptrdiff_t digit_count = p - digits_start;
    std::int64_t exponent = 0;
    if (p < end && *p == '.') {
        const char* fraction_start = ++p;
        p = append_digits(p, end, mantissa);
        exponent = fraction_start - p;
        digit_count += p - fraction_start;
    }
    if (digit_count == 0) {
        return {text, NumberStatus::not_a_number};
    }
    const char* number_end = p;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        const char exponent_sign = q < end ? *q : '\0';
        const bool negative_exponent = exponent_sign == '-';
        q += static_cast<int>(negative_exponent | (exponent_sign == '+'));
        const char* exponent_digits = q;
        std::int64_t written_exponent = 0;
        while (q < end && is_digit(*q)) {
            if (written_exponent < kExponentCap) {
                written_exponent = written_exponent * 10 + (*q - '0');
            }
            ++q;
        }
        p = q;
        if (q != exponent_digits) {
            number_end = q;
            exponent += negative_exponent ? -written_exponent : written_exponent;
        }
    }

    if (digit_count <= kMaxFastDigits && exact_value(mantissa, exponent, negative, value))
        [[likely]] {
        return {p, NumberStatus::ok};
    }
    value = slow_float(text, number_end);
    return {p, NumberStatus::ok};
}

namespace {

struct ScannedInteger {
    const char* end;     // nullptr when no digit stands at the text
    std::int64_t value;  // clamped to one past the 32-bit range on either side
};

ScannedInteger scan_integer(const char* text, const char* end) noexcept {
    const char* p = text;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    constexpr std::int64_t kClamp = (std::int64_t{1} << 31) + 1;
    std::int64_t magnitude = 0;
    for (; p < end && is_digit(*p); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > kClamp) {
            magnitude = kClamp;
        }
    }
    if (p == digits) {
        return {nullptr, 0};
    }
    return {p, negative ? -magnitude : magnitude};
}

}  // namespace

NumberResult read_int32(const char* text, const char* end, std::int32_t& value) noexcept {
    const ScannedInteger scanned = scan_integer(text, end);
    if (scanned.end == nullptr) {
        return {text, NumberStatus::not_a_number};
    }
    if (scanned.value > std::numeric_limits<std::int32_t>::max() ||
        scanned.value < std::numeric_limits<std::int32_t>::min()) {
        return {text, NumberStatus::out_of_range};
    }
    value = static_cast<std::int32_t>(scanned.value);
    return {scanned.end, NumberStatus::ok};
}

NumberResult read_int32_saturating(const char* text, const char* end,
                                   std::int32_t& value) noexcept {
    const ScannedInteger scanned = scan_integer(text, end);
    if (scanned.end == nullptr) {
        return {text, NumberStatus::not_a_number};
    }
    value = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(scanned.value, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
    return {scanned.end, NumberStatus::ok};
}

}  // namespace zuravavere
