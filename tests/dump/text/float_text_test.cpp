#include "dump/text/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>

namespace zuravavere::dump {
namespace {

// Every NaN is "nan", its sign bit and payload left out (the converter
// stores 0/0 with the sign bit set); every other value keeps its sign.
TEST(FloatText, ShortestRoundTripAndEveryNanAsNan) {
    const std::pair<std::uint32_t, std::string> cases[] = {
        {0x7FC00000, "nan"},   {0xFFC00000, "nan"},           {0xFFC00001, "nan"},
        {0x7F800001, "nan"},   {0x7F800000, "inf"},           {0xFF800000, "-inf"},
        {0x80000000, "-0"},    {0x3DCCCCCD, "0.1"},           {0xBF800000, "-1"},
        {0x00000001, "1e-45"}, {0x7F7FFFFF, "3.4028235e+38"},
    };
    for (const auto& [bits, text] : cases) {
        EXPECT_EQ(float_text(std::bit_cast<float>(bits)), text) << std::hex << bits;
    }
}

}  // namespace
}  // namespace zuravavere::dump
