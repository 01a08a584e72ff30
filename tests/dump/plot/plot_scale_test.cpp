/*
 * Checks the arithmetic that turns particle records into a picture. The bytes built by records()
 * go through PlotRanges::add(), which widens the intervals of the drawn coordinates and values;
 * fit_plot_window then lays the two coordinate intervals into a frame of given pixels at one
 * scale. Ticks and their labels are tested on intervals and tick lists of their own, and the dot
 * side on frame area, picture scale and particle count. Expected numbers are worked out by hand,
 * except where a test only asks that labels differ and read back.
 */
#include "dump/plot/plot_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "format/particle_format.h"

namespace zuravavere::dump {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Records of x, y, z and one value, in the given byte order.
std::vector<char> records(const std::vector<std::vector<float>>& rows, format::ByteOrder order) {
    std::vector<char> bytes;
    for (const std::vector<float>& row : rows) {
        char word[4];
        // Each record opens with an integer word, so x, y, z and the value are words 1 to 4. The
        // columns given to PlotRanges below count from this word as 0.
        format::store_word(word, 1, order);
        bytes.insert(bytes.end(), word, word + 4);
        for (float value : row) {
            format::store_word(word, std::bit_cast<std::uint32_t>(value), order);
            bytes.insert(bytes.end(), word, word + 4);
        }
    }
    return bytes;
}

// A particle counts only when both drawn coordinates are finite. Its z, which is not drawn here,
// and its value may be anything: the second row has a NaN z and an infinite value, yet its x of -2
// sets the lower bound.
TEST(PlotRanges, FiniteCoordinatesAndValuesOfTheParticlesDrawn) {
    for (format::ByteOrder order : {format::ByteOrder::plain, format::ByteOrder::swapped}) {
        const std::vector<char> bytes = records({{1, 5, 0, 7},
                                                 {-2, 3, kNan, kInf},
                                                 {kInf, 0, 0, 100},   // left out: x
                                                 {4, kNan, 0, -100},  // left out: y
                                                 {0, 4, 0, kNan},
                                                 {3, -1, 0, 2}},
                                                order);
        PlotRanges ranges({1, 2, 4}, format::record_size(1));
        // The 6 counts records, not bytes: six rows of five words each.
        ranges.add({bytes.data(), 6}, order);
        // Rows three and four drop out, leaving x of 1, -2, 0, 3 and y of 5, 3, 4, -1.
        EXPECT_EQ(ranges.plotted(), 4);
        EXPECT_EQ(ranges.horizontal().low, -2);
        EXPECT_EQ(ranges.horizontal().high, 3);
        EXPECT_EQ(ranges.vertical().low, -1);
        EXPECT_EQ(ranges.vertical().high, 5);
        // ASSERT, because the optional is dereferenced next. Of the four drawn particles two have
        // finite values, 7 and 2; the 100 and -100 belong to particles left out and must not widen
        // the range.
        ASSERT_TRUE(ranges.values());
        EXPECT_EQ(ranges.values()->low, 2);
        EXPECT_EQ(ranges.values()->high, 7);
    }
}

TEST(PlotRanges, ExtentZeroSpansTheValueAndAHalfNothingSpansAroundZero) {
    const std::vector<char> bytes =
        records({{2, 8, 0, kNan}, {2, 9, 0, kInf}}, format::ByteOrder::plain);
    PlotRanges ranges({1, 3, 4}, format::record_size(1));  // x against z
    ranges.add({bytes.data(), 2}, format::ByteOrder::plain);
    // Both x are 2, so the interval becomes 2 ± 0.5; both z are 0, giving ± 0.5. The particles'
    // values are not finite, but their coordinates still count.
    EXPECT_EQ(ranges.horizontal().low, 1.5);
    EXPECT_EQ(ranges.horizontal().high, 2.5);
    EXPECT_EQ(ranges.vertical().low, -0.5);
    EXPECT_EQ(ranges.vertical().high, 0.5);
    EXPECT_FALSE(ranges.values()) << "no finite value";

    // Nothing is ever added and no value column is named, so both axes must fall back to ± 0.5 by
    // themselves.
    const PlotRanges empty({1, 2, std::nullopt}, format::record_size(0));
    EXPECT_EQ(empty.horizontal().low, -0.5);
    EXPECT_EQ(empty.vertical().high, 0.5);
}

// Doubles near 1e17 lie 16 apart and near 3e20 65536 apart, so the widening has to grow with the
// value. An extent of zero would leave fit_plot_window no finite scale.
TEST(PlotRanges, ExtentZeroOfALargeValueStillSpansSomething) {
    // A lone particle far out: value ± 0.5 would round back to the value.
    const std::vector<char> bytes = records({{1e17f, -3e20f, 0, 1}}, format::ByteOrder::plain);
    PlotRanges ranges({1, 2, 4}, format::record_size(1));
    ranges.add({bytes.data(), 1}, format::ByteOrder::plain);
    for (const Interval interval : {ranges.horizontal(), ranges.vertical()}) {
        EXPECT_GT(interval.extent(), 0);
    }
    EXPECT_LT(ranges.horizontal().low, 1e17f);
    EXPECT_GT(ranges.horizontal().high, 1e17f);
    const PlotWindow window = fit_plot_window(ranges.horizontal(), ranges.vertical(), 900, 760);
    EXPECT_TRUE(std::isfinite(window.pixels_per_unit) && window.pixels_per_unit > 0);
    // The particle lies in the middle of the frame.
    EXPECT_NEAR((double{1e17f} - window.horizontal.low) * window.pixels_per_unit, 450, 1);
    // Vertical distance is measured down from the upper end, and half of 760 is 380. The tolerance
    // is one pixel.
    EXPECT_NEAR((window.vertical.high - double{-3e20f}) * window.pixels_per_unit, 380, 1);
}

TEST(PlotWindow, EqualScalesWithTheShorterAxisCentred) {
    // 10 wide and 5 tall in a 1000 x 1000 frame: the width decides.
    const PlotWindow window = fit_plot_window({0, 10}, {20, 25}, 1000, 1000);
    // A margin of 4% of the extent goes on both sides: 10 becomes 10.8, from -0.4 to 10.4. The
    // height would allow 1000 / 5.4 pixels per unit, but the smaller scale wins so that everything
    // fits. The vertical interval then grows to 10.8 as well, around its middle 22.5.
    EXPECT_NEAR(window.pixels_per_unit, 1000 / 10.8, 1e-9);
    EXPECT_NEAR(window.horizontal.low, -0.4, 1e-9);
    EXPECT_NEAR(window.horizontal.high, 10.4, 1e-9);
    EXPECT_NEAR(window.vertical.extent() * window.pixels_per_unit, 1000, 1e-9);
    EXPECT_NEAR((window.vertical.low + window.vertical.high) / 2, 22.5, 1e-9);

    // Here the height decides: 600 / 108 is far below 800 / 1.08. The horizontal interval widens
    // to 144 units to fill the 800 pixels.
    const PlotWindow tall = fit_plot_window({0, 1}, {0, 100}, 800, 600);
    EXPECT_NEAR(tall.pixels_per_unit, 600 / 108.0, 1e-9);
    EXPECT_NEAR(tall.horizontal.extent() * tall.pixels_per_unit, 800, 1e-9);
}

TEST(AxisTicks, RoundStepsInsideTheInterval) {
    struct Case {
        Interval interval;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {{-0.4, 10.4}, {0, 2, 4, 6, 8, 10}},
        {{-1.42, 0.62}, {-1.4, -1.2, -1.0, -0.8, -0.6, -0.4, -0.2, 0, 0.2, 0.4, 0.6}},
        {{1.5, 2.5}, {1.6, 1.8, 2.0, 2.2, 2.4}},
        {{-300, 700}, {-200, 0, 200, 400, 600}},
        {{3, 3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval.low);
        // The 6 is an aim, not a count: a width of 10.8 gets six ticks 2 apart, while 2.04 gets
        // eleven at 0.2. An interval without extent gets none.
        const std::vector<double> ticks = axis_ticks(c.interval, 6);
        // ASSERT, since the loop below indexes both lists with the same i.
        ASSERT_EQ(ticks.size(), c.ticks.size());
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12);
        }
    }
    // The second argument is the distance between ticks, which decides the decimals: 0.2 asks for
    // one, so rounding noise in the tick disappears, and a tiny negative shows as plain zero.
    EXPECT_EQ(tick_label(0.6000000000000001, 0.2), "0.6");
    EXPECT_EQ(tick_label(-1e-17, 0.2), "0.0");
    EXPECT_EQ(tick_label(400, 200), "400");
    EXPECT_EQ(tick_label(2e7, 1e7), "2e+07");
    // Widened to double, 0.1f is about 0.1000000015; the label has to keep to the digits a float
    // needs.
    EXPECT_EQ(value_label(0.1f), "0.1");
}

TEST(AxisTicks, LabelsOfCloseTicksOfLargeOrSmallValuesDiffer) {
    // Six significant digits would turn 1000002 and its neighbour 1000004 both into 1e+06.
    EXPECT_EQ(tick_label(1000002, 2), "1000002");
    EXPECT_EQ(tick_label(2.5e-6, 5e-7), "2.5e-06");
    for (const Interval interval :
         {Interval{1e6, 1e6 + 10}, Interval{1e17 - 2e5, 1e17 + 2e5}, Interval{1e-6, 4e-6}}) {
        SCOPED_TRACE(interval.low);
        const std::vector<double> ticks = axis_ticks(interval, 6);
        ASSERT_GE(ticks.size(), 2u);
        // axis_ticks returns only the ticks, so the step is taken from the first two; hence the
        // ASSERT on the size above.
        const double step = ticks[1] - ticks[0];
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            EXPECT_NE(tick_label(ticks[i - 1], step), tick_label(ticks[i], step));
        }
    }
}

// The colour bar's labels: one format, the fewest digits that keep every
// label apart from its neighbours and read back to its tick.
TEST(ColourBarTicks, TheFewestDigitsThatTellTheTicksApart) {
    struct Case {
        std::vector<double> ticks;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {{-400, -200, 0, 200, 400}, {"-400", "-200", "0", "200", "400"}},
        {{0, 0.2, 0.4, 0.6000000000000001, 0.8, 1}, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {{0.4, 0.5, 0.6, 0.7000000000000001, 0.8}, {"0.4", "0.5", "0.6", "0.7", "0.8"}},
        // 0.5 apart: no decimal would read 0, 0, 1, 2, 2.
        {{0, 0.5, 1, 1.5, 2}, {"0.0", "0.5", "1.0", "1.5", "2.0"}},
        // 0.05 apart: one decimal would read 0.1, 0.1 (0.15) or 0.2, 0.2.
        {{0.1, 0.15000000000000002, 0.2, 0.25}, {"0.10", "0.15", "0.20", "0.25"}},
        {{1.44, 1.46, 1.48, 1.5, 1.52}, {"1.44", "1.46", "1.48", "1.50", "1.52"}},
        {{-10, -8, -6, -4, -2, 0, 2}, {"-10", "-8", "-6", "-4", "-2", "0", "2"}},
        // A tick a rounding error from 0 is 0, not -0.0.
        {{-1e-17, 0.2, 0.4}, {"0.0", "0.2", "0.4"}},
        // Large and small magnitudes in significant digits.
        {{1e7, 2e7, 3e7}, {"1e+07", "2e+07", "3e+07"}},
        {{1000002, 1000004, 1000006}, {"1000002", "1000004", "1000006"}},
        {{2.5e-6, 3e-6, 3.5e-6}, {"2.5e-06", "3e-06", "3.5e-06"}},
        {{-3e38, -2e38, -1e38, 0, 1e38, 2e38, 3e38},
         {"-3e+38", "-2e+38", "-1e+38", "0", "1e+38", "2e+38", "3e+38"}},
        // A lone tick, and none.
        {{2}, {"2"}},
        {{0.003}, {"0.003"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ticks));
        EXPECT_EQ(tick_labels(c.ticks), c.labels);
    }
    // About five ticks of the ranges a colour bar spans, labelled apart.
    for (const Interval range :
         {Interval{-473.747, 491.8896}, Interval{1.4357, 1.5359}, Interval{0.354553, 0.812545},
          Interval{1e6, 1e6 + 10}, Interval{-3.4028235e38, 3.4028235e38}}) {
        SCOPED_TRACE(range.low);
        // The last range is about 6.8e38 wide, more than a float can hold, so its extent and step
        // need double arithmetic.
        const std::vector<double> ticks = axis_ticks(range, 5);
        EXPECT_GE(ticks.size(), 3u);
        EXPECT_LE(ticks.size(), 8u);
        const std::vector<std::string> labels = tick_labels(ticks);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // A label may miss its tick by a thousandth of a step at most. For ticks 200 apart
            // that is 0.2, so a label rounded to a neighbouring tick fails.
            EXPECT_NEAR(std::strtod(labels[i].c_str(), nullptr), ticks[i],
                        (ticks[1] - ticks[0]) * 1e-3);
            if (i > 0) {
                EXPECT_NE(labels[i], labels[i - 1]);
            }
        }
    }
    EXPECT_EQ(tick_labels(axis_ticks({-473.747, 491.8896}, 5)),
              (std::vector<std::string>{"-400", "-200", "0", "200", "400"}));
}

// Squares that together would cover a twentieth of the frame, 2 to 8
// pixels times the picture's scale, whole pixels.
TEST(AutomaticDotSide, GrowsAsParticlesGetFewerBetweenItsBounds) {
    // 676,400 pixels, of which a twentieth is 33,820. For 1000 particles that is 33.82 pixels
    // each, a side of 5.8, rounded to 6.
    constexpr double kDefaultFrame = 890.0 * 760.0;
    struct Case {
        double area;
        double scale;
        // 64 bits wide, as the case of 2^40 particles does not fit in 32.
        std::int64_t particles;
        int side;
    };
    // The bounds follow the scale: 2 to 8 at scale 1, 4 to 16 at 2, and 1.5 to 6 at 0.75. With
    // four times the area, 1000 particles get 135.28 pixels each, a side of 11.6, hence 12.
    const Case cases[] = {
        {kDefaultFrame, 1, 0, 8},                                     // nothing drawn: as for one
        {kDefaultFrame, 1, 1, 8},         {kDefaultFrame, 1, 12, 8},  // the example series' block
        {kDefaultFrame, 1, 528, 8},                                   // sqrt(64.05): just above 8
        {kDefaultFrame, 1, 1000, 6},                                  // 5.8
        {kDefaultFrame, 1, 3000, 3},                                  // 3.36
        {kDefaultFrame, 1, 4500, 3},                                  // 2.74
        {kDefaultFrame, 1, 10000, 2},                                 // 1.84, up to the least
        {kDefaultFrame, 1, 350000, 2},    {kDefaultFrame, 1, std::int64_t{1} << 40, 2},
        {4 * kDefaultFrame, 2, 1000, 12},  // twice the size: twice the side
        {4 * kDefaultFrame, 2, 12, 16},   {4 * kDefaultFrame, 2, 350000, 4},
        {167.0 * 295.0, 0.75, 2, 6},       // 400 x 400: 6 at most
        {167.0 * 295.0, 0.75, 350000, 2},  // 1.5, rounded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.particles);
        EXPECT_EQ(automatic_dot_side(c.area, c.scale, c.particles), c.side);
    }
}

}  // namespace
}  // namespace zuravavere::dump
