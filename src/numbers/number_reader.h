// Number readers for the particle-path text, with the grammar of the C
// library's "%f" and "%d" conversions minus their infinity, not-a-number and
// hexadecimal forms.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include "numbers/float_window.h"
#endif

namespace zuravavere {

enum class NumberStatus { ok, not_a_number, out_of_range };

struct NumberResult {
    const char* end;  // past the number when status is ok, else the text's start
    NumberStatus status;
};

// Reads a real at `text` (no leading whitespace): an optional sign, digits with
// an optional point and fraction (at least one digit in all), then an optional
// e or E with an optional sign and digits; an exponent without digits is
// consumed and reads as no exponent. The value is the nearest float; beyond
// the float range it is an infinity, below the smallest subnormal a zero.
inline NumberResult read_float(const char* text, const char* end, float& value) noexcept;

// The same for any text, one byte class after the other: what read_float
// does with the numbers its fast path leaves.
NumberResult read_float_sequentially(const char* text, const char* end, float& value) noexcept;

// Reads an optional sign and decimal digits as a 32-bit signed integer.
NumberResult read_int32(const char* text, const char* end, std::int32_t& value) noexcept;
// The same, except that a value beyond 32 bits reads as the nearest 32-bit limit.
NumberResult read_int32_saturating(const char* text, const char* end, std::int32_t& value) noexcept;

inline NumberResult read_float(const char* text, const char* end, float& value) noexcept {
#if defined(__SSE2__)
    if (end - text >= float_window::kWindowReach) [[likely]] {
        if (const char* number_end = float_window::read_float_in_window(text, value)) [[likely]] {
            return {number_end, NumberStatus::ok};
        }
    }
#endif
    return read_float_sequentially(text, end, value);
}

}  // namespace zuravavere
