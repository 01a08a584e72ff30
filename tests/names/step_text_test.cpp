/*
 * Checks how the step text is cut out of a file name and, separately, how such a text becomes a
 * 32-bit number. The cut keeps signs and leading zeros, so "-0005" and a lone "-" turn up again as
 * inputs of the number table. A name with a malformed Shift-JIS character gives no text but a
 * thrown ToolExit.
 */
#include "names/step_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/tool_exit.h"
#include "names/step_number.h"

namespace zuravavere {
namespace {

TEST(CollectStepTextTest, LastNumberAfterTheFirstToken) {
    struct Case {
        std::string name;
        std::string step_text;
    };
    // A later match replaces an earlier one, even a lone sign: "x_0100-a.ztp" ends with "-". The
    // byte 0x5C is a backslash in ASCII but here the second half of a two-byte character, so it
    // must not affect the digits after it.
    const Case cases[] = {
        {"run_0100.ztp", "0100"},
        {"0100.ztp", ""},
        {"0100_0200.ztp", "0200"},
        {"case2_t0100.ztp", "0100"},
        {"dir/p-0005.ztp", "-0005"},
        {"x_0100-a.ztp", "-"},
        {"data/step+12.ztp", "+12"},
        {"run.ztp", ""},
        {"", ""},
        {"run 12 b.ztp", "12"},
        {"12 34", "34"},
        {"\x83\x65\x83\x58\x83\x67"
         "0042.ztp",
         "0042"},
        {"\x83\x5C"
         "0042.ztp",
         "0042"},
        {"'run_7' 8", "8"},
        {"run_'7 8'.ztp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collect_step_text(c.name), c.step_text);
    }
}

TEST(CollectStepTextTest, WorksOnLongNames) {
    const std::string name = "dir/" + std::string(600, 'r') + "_000321.ztp";
    EXPECT_EQ(collect_step_text(name), "000321");
}

// 0x83 opens a two-byte character and a blank cannot complete it, so the call must throw although
// "12" was already passed.
TEST(CollectStepTextTest, BrokenShiftJisEndsTheRun) {
    try {
        collect_step_text("run_12\x83 .ztp");
        ADD_FAILURE() << "expected a ToolExit";
    } catch (const ToolExit& exit) {
        EXPECT_EQ(exit.text(),
                  "\x8A\xBF\x8E\x9A\x83\x52\x81\x5B\x83\x68\x82\xAA\x95\x73\x90\xB3"
                  "\x82\xC5\x82\xA0\x82\xE9\n");
        EXPECT_EQ(exit.stream(), ConsoleStream::standard_output);
        EXPECT_EQ(exit.status(), 1);
    }
}

TEST(StepNumberTest, ReadsLikeAtoiButSaturates) {
    struct Case {
        std::string text;
        std::int32_t number;
    };
    // Values past 32 bits must clamp and not wrap: 4294967296 would wrap to 0 and -4294967297 to
    // -1. The longest digit strings would overflow 64 bits too.
    const Case cases[] = {
        {"0100", 100},
        {"-0005", -5},
        {"+12", 12},
        {"-", 0},
        {"+", 0},
        {"", 0},
        {"abc", 0},
        {"12ab34", 12},
        {"+-5", 0},
        {"- 5", 0},
        {" \t\n\v\f\r-7", -7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 2147483647},
        {"-2147483649", INT32_MIN},
        {"20240115120000", 2147483647},
        {"-99999999999", INT32_MIN},
        {"4294967296", 2147483647},
        {"-4294967297", INT32_MIN},
        {"99999999999999999999999999999999", 2147483647},
        {"-99999999999999999999999999999999", INT32_MIN},
        {"0000000000000000000000000000042", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(step_number(c.text), c.number);
    }
}

}  // namespace
}  // namespace zuravavere
