// A float in the shortest decimal form that reads back to the same float
// ("nan", "inf" and "-inf" for the others), as the CSV writes its reals.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace zuravavere::dump {

// VALUE as the dump shows it: every NaN without its sign bit, since the
// formatting would print one with it (TIME 0/0 of a block of no particles) as
// "-nan". The files it writes for ParaView keep the stored bits.
inline float shown_float(float value) noexcept {
    return std::isnan(value) ? std::copysign(value, 1.0f) : value;
}

// Writes VALUE's text from OUT, which has room for 15 characters, and returns
// its end.
inline char* put_float_text(char* out, char* end, float value) noexcept {
    return std::to_chars(out, end, shown_float(value)).ptr;
}

inline std::string float_text(float value) {
    char text[32];
    return std::string(text, put_float_text(text, text + sizeof text, value));
}

}  // namespace zuravavere::dump
