// Number readers for the particle-path text, with the grammar of the C
// library's "%f" and "%d" conversions minus their infinity, not-a-number and
// hexadecimal forms.
#pragma once

#include <cstdint>

namespace zuravavere {

// Reads a real at `text` (no leading whitespace): an optional sign, digits with
// an optional point and fraction (at least one digit in all), then an optional
// e or E with an optional sign and digits; an exponent without digits is
// consumed and reads as no exponent. The value is the nearest float; beyond
// the float range it is an infinity, below the smallest subnormal a zero.
// Returns the end of the number, or nullptr when `text` holds none.
const char* read_float(const char* text, const char* end, float& value) noexcept;

enum class IntegerStatus { ok, not_a_number, out_of_range };

struct IntegerResult {
    const char* end;  // past the number when status is ok, else `text`
    IntegerStatus status;
};

// Reads an optional sign and decimal digits as a 32-bit signed integer.
IntegerResult read_int32(const char* text, const char* end, std::int32_t& value) noexcept;
// The same, except that a value beyond 32 bits reads as the nearest 32-bit limit.
IntegerResult read_int32_saturating(const char* text, const char* end,
                                    std::int32_t& value) noexcept;

}  // namespace zuravavere
