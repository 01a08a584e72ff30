/*
 * Checks the colour table and how ColourScale maps a value to one of its 256 entries, including
 * values outside the range, infinities and NaN. Pixels are opaque, with red, green and blue in the
 * low three bytes.
 */
#include "dump/plot/colour_map.h"

#include <gtest/gtest.h>

#include <limits>

namespace zuravavere::dump {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

TEST(ColourScale, ViridisAcrossTheRangeItsEndsBeyondAndGreyForNaN) {
    // The published entries 0, 128 and 255.
    EXPECT_EQ(viridis_pixel(0), 0xFF440154u);
    EXPECT_EQ(viridis_pixel(128), 0xFF21918Cu);
    EXPECT_EQ(viridis_pixel(255), 0xFFFDE725u);

    // The range is 255 wide, so the entry is the value plus 10, rounded to the nearest: 117.4
    // gives 127.4 and entry 127, 117.6 gives entry 128.
    const ColourScale scale(-10, 245);  // one unit per entry
    EXPECT_EQ(scale.pixel(-10), viridis_pixel(0));
    EXPECT_EQ(scale.pixel(118), viridis_pixel(128));
    EXPECT_EQ(scale.pixel(117.4f), viridis_pixel(127));
    EXPECT_EQ(scale.pixel(117.6f), viridis_pixel(128));
    EXPECT_EQ(scale.pixel(245), viridis_pixel(255));
    EXPECT_EQ(scale.pixel(-1e30f), viridis_pixel(0));
    EXPECT_EQ(scale.pixel(1e30f), viridis_pixel(255));
    EXPECT_EQ(scale.pixel(-kInf), viridis_pixel(0));
    EXPECT_EQ(scale.pixel(kInf), viridis_pixel(255));
    EXPECT_EQ(scale.pixel(kNan), kNotANumberPixel);
    EXPECT_EQ(kNotANumberPixel, 0xFF808080u);
}

// A range without extent gives nothing to divide by, so finite values, even -7, take the middle
// entry, while infinities still go to the ends.
TEST(ColourScale, ASingleValueTakesTheMiddle) {
    const ColourScale scale(3, 3);
    EXPECT_TRUE(scale.single_value());
    EXPECT_EQ(scale.pixel(3), viridis_pixel(kMiddleEntry));
    EXPECT_EQ(scale.pixel(-7), viridis_pixel(kMiddleEntry));
    EXPECT_EQ(scale.pixel(kInf), viridis_pixel(255));
    EXPECT_EQ(scale.pixel(-kInf), viridis_pixel(0));
    EXPECT_EQ(scale.pixel(kNan), kNotANumberPixel);
}

}  // namespace
}  // namespace zuravavere::dump
