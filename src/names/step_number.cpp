#include "names/step_number.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace zuravavere {

namespace {

// The characters isspace accepts in the C locale.
bool is_c_space(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\v' ||
           character == '\f' || character == '\r';
}

}  // namespace

std::int32_t step_number(std::string_view step_text) {
    std::size_t position = 0;
    while (position < step_text.size() && is_c_space(step_text[position])) {
        ++position;
    }
    bool negative = false;
    if (position < step_text.size() && (step_text[position] == '+' || step_text[position] == '-')) {
        negative = step_text[position] == '-';
        ++position;
    }

    // Magnitude of the most negative value; anything above it saturates either way,
    // so the sum stops growing there and cannot overflow however long the digits run.
    constexpr std::int64_t kMagnitudeLimit =
        -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min());
    std::int64_t magnitude = 0;
    while (position < step_text.size() && step_text[position] >= '0' &&
           step_text[position] <= '9') {
        magnitude = std::min(magnitude * 10 + (step_text[position] - '0'), kMagnitudeLimit);
        ++position;
    }

    if (negative) {
        return static_cast<std::int32_t>(-magnitude);
    }
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(magnitude, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace zuravavere
