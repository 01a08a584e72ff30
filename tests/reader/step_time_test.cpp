/*
 * Pins down how float distance is counted and which of two sums step_time takes its mean from. The
 * table gives it a single and a double precision sum over the same points, most of them a chosen
 * distance apart.
 */
#include "reader/step_time.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace zuravavere {
namespace {

// Both zeros share one position, so going from -tiny to tiny counts 2, and 1 to 2 spans the 2^23
// floats of one binade.
TEST(UlpDistance, CountsOnOrderedBitPatterns) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    EXPECT_EQ(ulp_distance(-0.0f, 0.0f), 0);
    EXPECT_EQ(ulp_distance(1.0f, std::nextafter(1.0f, 2.0f)), 1);
    EXPECT_EQ(ulp_distance(-tiny, tiny), 2);
    EXPECT_EQ(ulp_distance(1.0f, 2.0f), std::int64_t{1} << 23);
}

TEST(StepTime, PreciseMeanOnlyForLargeDriftedFiles) {
    const float one = 1.0f;
    // Adding n to the bits of a positive float moves it n units up. The double mean is exactly 1
    // in the cases that use these, so 4 and 5 sit on either side of the limit.
    const float five_up = std::bit_cast<float>(std::bit_cast<std::uint32_t>(one) + 5);
    const float four_up = std::bit_cast<float>(std::bit_cast<std::uint32_t>(one) + 4);
    // A power of two, so that sum / points is exact in single precision.
    const std::int64_t large = 2 * kSinglePrecisionPoints;
    const float big = static_cast<float>(large);
    // The infinite single mean must come back even though the double mean, 3e38, would fit in a
    // float.
    const struct {
        const char* name;
        float single_sum;
        double precise_sum;
        std::int64_t points;
        float expected;
    } cases[] = {
        {"small file keeps a far single mean", 0.0f, 98.0, 100, 0.0f},
        {"65,536 points keep the single mean", 2.0f * 65536.0f, 65536.0, kSinglePrecisionPoints,
         2.0f},
        {"large file, 5 units apart", five_up * big, static_cast<double>(large), large, one},
        {"large file, 4 units apart", four_up * big, static_cast<double>(large), large, four_up},
        {"single mean infinite", std::numeric_limits<float>::infinity(), 3e38 * large, large,
         std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float result = step_time(c.single_sum, c.precise_sum, c.points);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(result), std::bit_cast<std::uint32_t>(c.expected))
            << result;
    }
}

}  // namespace
}  // namespace zuravavere
