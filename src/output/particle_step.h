// What one input file holds apart from its points, which stream straight
// from the reader to the output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zuravavere {

struct ParticleStep {
    std::string part_name;  // first word of the file, shown in debug mode only
    std::int32_t major_version = 0;
    std::int32_t minor_version = 0;
    std::int32_t label_count = 0;
    std::vector<std::string> labels;  // normalised variable names, in file order
    std::int32_t time_label = -1;     // index of the last name that contains "time"
    std::int32_t point_count = 0;
    float time_sum = 0.0f;   // over the points read, in single precision
    float time_mean = 0.0f;  // TIME: the mean of the time values; not a number without points
    // x, y and z values that were finite as read and became infinite once scaled.
    std::int64_t scaled_overflows = 0;
};

}  // namespace zuravavere
