/*
 * Chooses a step's time from two running sums: the single-precision mean stands unless the input
 * is large and the double-precision one lies too many float steps away.
 */
#include "reader/step_time.h"

#include <bit>
#include <cmath>

namespace zuravavere {

namespace {

// Maps the bit pattern onto a line where neighbouring floats are 1 apart.
std::int64_t ordered_bits(float value) noexcept {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const auto magnitude = static_cast<std::int64_t>(bits & 0x7FFFFFFFu);
    // Negating the magnitude keeps negative floats in order across zero: -0 and +0 both give 0,
    // the smallest negative float gives -1.
    return (bits & 0x80000000u) != 0 ? -magnitude : magnitude;
}

}  // namespace

std::int64_t ulp_distance(float a, float b) noexcept {
    const std::int64_t difference = ordered_bits(a) - ordered_bits(b);
    return difference < 0 ? -difference : difference;
}

float step_time(float single_sum, double precise_sum, std::int64_t points) noexcept {
    const float single_mean = single_sum / static_cast<float>(points);
    if (points <= kSinglePrecisionPoints) {
        return single_mean;
    }
    const auto precise_mean = static_cast<float>(precise_sum / static_cast<double>(points));
    // With an infinity or a NaN the distance means nothing, so the single mean stands.
    if (std::isfinite(single_mean) && std::isfinite(precise_mean) &&
        ulp_distance(single_mean, precise_mean) > kDriftLimitUlps) {
        return precise_mean;
    }
    return single_mean;
}

}  // namespace zuravavere
