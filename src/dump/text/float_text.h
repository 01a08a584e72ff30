// A float in the shortest decimal form that reads back to the same float
// ("nan", "inf" and "-inf" for the others), as the CSV writes its reals.
#pragma once

#include <charconv>
#include <string>

namespace zuravavere::dump {

inline std::string float_text(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace zuravavere::dump
