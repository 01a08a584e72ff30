// A second, deliberately plain reader of particle-path text, written apart
// from the converter's streaming reader so that the fuzz target and the tests
// can compare the two (conversion_check.h). It favours obviousness over speed: the whole text in
// one string, strtol and strtof for the numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuravavere::testing {

struct ReferenceStep {
    // Normalised variable names, "(ZTP)" appended to those that contain "time".
    std::vector<std::string> labels;
    int time_label = -1;  // the last name that contains "time"
    std::int64_t point_count = 0;
    // Per point, in file order: x, y, z, then one value per variable.
    std::vector<float> values;
    // The mean of the time values, computed as the converter defines it.
    float time_mean = 0.0f;
};

// The step the text holds, or nothing when it is not a usable particle-path
// file; then REFUSAL, when given, says why and where.
std::optional<ReferenceStep> read_reference(std::string_view bytes, std::string* refusal = nullptr);

}  // namespace zuravavere::testing
