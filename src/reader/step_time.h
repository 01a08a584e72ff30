// TIME of a step block: the mean of the time variable over the points.
#pragma once

#include <cstdint>

namespace zuravavere {

// Files of up to kSinglePrecisionPoints points keep the single-precision mean
// the format has always had, bit for bit.
inline constexpr std::int64_t kSinglePrecisionPoints = 65536;
// Beyond that, a single-precision mean further than this from the precise one
// has drifted and is replaced.
inline constexpr std::int64_t kDriftLimitUlps = 4;

// SINGLE_SUM / POINTS in single precision, unless POINTS is large and that has
// drifted from PRECISE_SUM / POINTS; then the precise mean rounded to float.
float step_time(float single_sum, double precise_sum, std::int64_t points) noexcept;

// Distance between two finite floats in units in the last place, counted on
// their ordered bit patterns (-0 and +0 are 0 apart).
std::int64_t ulp_distance(float a, float b) noexcept;

}  // namespace zuravavere
