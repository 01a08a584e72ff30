/*
 * Pins how byte strings and floats become JSON values. json_string keeps valid UTF-8 and escapes
 * other bytes, json_byte_string escapes those from 0x80 up whether or not they form UTF-8, and
 * json_float falls back to strings.
 */
#include "dump/text/json_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

namespace zuravavere::dump {
namespace {

TEST(JsonText, StringsAreEscapedIntoValidUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\" \\ back", "\"say \\\"hi\\\" \\\\ back\""},
        {"tab\tline\n\x7F", "\"tab\\u0009line\\u000A\\u007F\""},
        {"\x83\x6F\x83\x43", "\"\\u0083o\\u0083C\""},                  // Shift-JIS
        {"\xE6\xB8\xA9\xE5\xBA\xA6", "\"\xE6\xB8\xA9\xE5\xBA\xA6\""},  // UTF-8 stays
        {"<&>/", "\"<&>/\""},
        {"", "\"\""},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(json_string(bytes), text) << bytes;
    }
}

// One character per byte, so that Latin-1 gives the bytes back: even valid
// UTF-8 is escaped byte by byte.
TEST(JsonText, ByteStringsKeepEveryByteAsItsOwnCharacter) {
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xE9  ", "\"caf\\u00E9  \""},
        {"caf\xC3\xA9", "\"caf\\u00C3\\u00A9\""},
        {"say \"hi\" \\ back", "\"say \\\"hi\\\" \\\\ back\""},
        {"tab\t\x7F", "\"tab\\u0009\\u007F\""},
        {"", "\"\""},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(json_byte_string(bytes), text) << bytes;
    }
}

// JSON has no number for NaN or infinity, so these come out in quotes. The sign stays on -inf and
// -0 but not on NaN.
TEST(JsonText, FiniteFloatsAreNumbersTheRestStrings) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, std::string> cases[] = {
        {0.1f, "0.1"},
        {-0.0f, "-0"},
        {1e30f, "1e+30"},
        {1e-45f, "1e-45"},
        {3.4028235e38f, "3.4028235e+38"},
        {std::numeric_limits<float>::quiet_NaN(), "\"nan\""},
        {-std::numeric_limits<float>::quiet_NaN(), "\"nan\""},
        {inf, "\"inf\""},
        {-inf, "\"-inf\""},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(json_float(value), text);
    }
}

}  // namespace
}  // namespace zuravavere::dump
