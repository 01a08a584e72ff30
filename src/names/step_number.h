#pragma once

#include <cstdint>
#include <string_view>

namespace zuravavere {

// STEP_TEXT read as atoi reads it (leading white space, optional sign, leading
// digits; 0 when there are no digits), except that a value beyond 32 bits
// saturates instead of wrapping.
std::int32_t step_number(std::string_view step_text);

}  // namespace zuravavere
