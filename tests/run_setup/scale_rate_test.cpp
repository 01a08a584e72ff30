/*
 * Checks how the text given for the scale rate becomes a float and what the user is told about it.
 * One table follows the text taken as the number and the warning, another the resulting value bit
 * by bit, and between them stand the values refused as a rate. Text without a number gives 1,
 * while a number followed by other text still counts.
 */
#include "run_setup/scale_rate.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace zuravavere {
namespace {

// What was read of each value, whether it was all, and what the user is told.
TEST(ScaleRate, WhatWasReadAndTheWarning) {
    struct Case {
        const char* text;
        const char* number_text;
        bool whole;
        const char* warning;
    };
    // Blanks around the number leave it whole, but anything else after it does not: "3 4" yields
    // "3" and a warning. An exponent without digits still belongs to the number, so "1e" is whole
    // and gives no warning.
    const Case cases[] = {
        {"2.5", "2.5", true, ""},
        {"  -0.25 \t", "-0.25", true, ""},
        {"1e", "1e", true, ""},
        {"1,5", "1", false,
         "-f \"1,5\": the rate is the number at its start, \"1\"; the rest is "
         "ignored"},
        {"2.5abc", "2.5", false,
         "-f \"2.5abc\": the rate is the number at its start, \"2.5\"; the rest is ignored"},
        {"0x10", "0", false,
         "-f \"0x10\": the rate is the number at its start, \"0\"; the rest is ignored"},
        {"3 4", "3", false,
         "-f \"3 4\": the rate is the number at its start, \"3\"; the rest is ignored"},
        {"inf", "", false, "-f \"inf\": no number in it; the rate stays 1"},
        {"nan", "", false, "-f \"nan\": no number in it; the rate stays 1"},
        {"", "", false, "-f \"\": no number in it; the rate stays 1"},
        {"+", "", false, "-f \"+\": no number in it; the rate stays 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ScaleRate reading = read_scale_rate(c.text);
        EXPECT_EQ(reading.number_text, c.number_text);
        EXPECT_EQ(reading.whole, c.whole);
        EXPECT_EQ(scale_rate_warning("-f", c.text, reading), c.warning);
        // An empty number text means that none was found, and the rate must then be 1. The values
        // of the other rows are left to the ReadScaleFactor table.
        if (reading.number_text.empty()) {
            EXPECT_EQ(reading.rate, 1.0f);
        }
    }
}

TEST(ScaleRate, ZeroAndInfinityAreUnusable) {
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(unusable_scale_rate(0.0f));
    EXPECT_TRUE(unusable_scale_rate(-0.0f));
    EXPECT_TRUE(unusable_scale_rate(infinity));
    EXPECT_TRUE(unusable_scale_rate(-infinity));
    EXPECT_FALSE(unusable_scale_rate(std::numeric_limits<float>::denorm_min()));
    EXPECT_FALSE(unusable_scale_rate(-2.0f));
    EXPECT_FALSE(unusable_scale_rate(std::numeric_limits<float>::max()));
    // 1e39 lies above the largest float, about 3.4e38, and becomes infinity; 1e-50 lies below the
    // smallest denormal, about 1.4e-45, and becomes zero.
    EXPECT_TRUE(unusable_scale_rate(read_scale_rate("1e39").rate));
    EXPECT_TRUE(unusable_scale_rate(read_scale_rate("1e-50").rate));
}

// The number at the start, read as a point line's numbers are read.
TEST(ReadScaleFactor, NumberAtTheStartOrOne) {
    const float infinity = std::numeric_limits<float>::infinity();
    const std::pair<const char*, float> cases[] = {
        {"2.5", 2.5f}, {"2.5abc", 2.5f}, {"-1", -1.0f},  {"1e3", 1000.0f},
        {".5", 0.5f},  {"1e", 1.0f},     {"0x10", 0.0f}, {"1e39", infinity},
        {"inf", 1.0f}, {"nan", 1.0f},    {"", 1.0f},     {"  -0.25 ", -0.25f},
        {"-0", -0.0f}, {"+", 1.0f},      {"0.1", 0.1f},  {"infinity", 1.0f},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // Compared as bits because -0.0f == 0.0f holds: a lost sign in "-0" would otherwise pass.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read_scale_factor(text)),
                  std::bit_cast<std::uint32_t>(expected));
    }
}

}  // namespace
}  // namespace zuravavere
