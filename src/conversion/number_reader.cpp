/*
 * Finds the extent of a number by hand, then converts it. read_float() passes from_chars just the
 * characters its own scan accepted, so words such as "inf" do not get through, while read_int32()
 * adds up the digits itself. Both stop at `end` and need no terminating NUL.
 */
#include "conversion/number_reader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace zuravavere {

namespace {

inline bool is_digit(char c) noexcept {
    // A character below '0' wraps to a large unsigned value ('/' gives 255), so one comparison
    // checks both bounds.
    return static_cast<unsigned char>(c - '0') < 10;
}

inline const char* skip_digits(const char* p, const char* end) noexcept {
    while (p < end && is_digit(*p)) {
        ++p;
    }
    return p;
}

// from_chars leaves the value unset for a text outside the float range; the
// nearest float is then an infinity or a zero, as strtof would give.
[[gnu::cold]] float out_of_range_value(const char* first, const char* last) noexcept {
    // strtod needs a terminated string, hence the copy. What arrives here is either huge or tiny
    // for a float, so 1.0 separates the two: "1e39" becomes infinity, "1e-50" zero. The sign is
    // taken from the text, which makes "-1e-50" a negative zero.
    std::string text(first, last);
    const double magnitude = std::strtod(text.c_str(), nullptr);
    const bool negative = text.front() == '-';
    const float result =
        std::fabs(magnitude) >= 1.0 ? std::numeric_limits<float>::infinity() : 0.0f;
    return negative ? -result : result;
}

}  // namespace

const char* read_float(const char* text, const char* end, float& value) noexcept {
    const char* p = text;
    const char* number_start = text;
    if (p < end && (*p == '+' || *p == '-')) {
        // from_chars takes a minus sign but not a plus sign.
        if (*p == '+') {
            ++number_start;
        }
        ++p;
    }
    const char* integer_end = skip_digits(p, end);
    bool has_digits = integer_end != p;
    p = integer_end;
    if (p < end && *p == '.') {
        const char* fraction_end = skip_digits(p + 1, end);
        // "5." and ".5" pass; a lone "." or "-" does not.
        has_digits = has_digits || fraction_end != p + 1;
        p = fraction_end;
    }
    if (!has_digits) {
        return nullptr;
    }
    const char* number_end = p;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* exponent = p + 1;
        if (exponent < end && (*exponent == '+' || *exponent == '-')) {
            ++exponent;
        }
        const char* exponent_end = skip_digits(exponent, end);
        p = exponent_end;
        // For "2.5e+" the conversion gets "2.5", while the returned end lies after the plus sign.
        if (exponent_end != exponent) {
            number_end = exponent_end;
        }
    }
    const auto [parsed_end, error] =
        std::from_chars(number_start, number_end, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) [[unlikely]] {
        value = out_of_range_value(number_start, number_end);
    }
    (void)parsed_end;
    return p;
}

IntegerResult read_int32(const char* text, const char* end, std::int32_t& value) noexcept {
    const char* p = text;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    std::int64_t magnitude = 0;
    bool too_large = false;
    for (; p < end && is_digit(*p); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // Clamping keeps the next step below 2^31 * 10 + 10, so no run of digits can overflow 64
        // bits. 2^31 itself passes, because -2147483648 is valid; the positive one is refused
        // below. The flag tells a clamped -2147483649 from a true -2147483648.
        if (magnitude > std::int64_t{1} << 31) {
            too_large = true;
            magnitude = std::int64_t{1} << 31;
        }
    }
    if (p == digits) {
        return {text, IntegerStatus::not_a_number};
    }
    const std::int64_t signed_value = negative ? -magnitude : magnitude;
    if (too_large || signed_value > std::numeric_limits<std::int32_t>::max()) {
        return {text, IntegerStatus::out_of_range};
    }
    value = static_cast<std::int32_t>(signed_value);
    return {p, IntegerStatus::ok};
}

}  // namespace zuravavere
