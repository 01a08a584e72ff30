// Step numbers and the output name, both taken from the input names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

TEST(StepNumberTest, LastNumberOfTheNameAfterItsFirstToken) {
    struct Case {
        std::string input;
        std::int32_t step;
        std::string output;
    };
    const Case cases[] = {
        {"run_0100.ztp", 100, "run__bin.ztp"},
        {"0100.ztp", 0, "0100_bin.ztp"},
        {"A.ZTP", 0, "A.ZTP_bin.ztp"},
        {"case2_t0100.ztp", 100, "case2_t_bin.ztp"},
        {"dir/p-0005.ztp", -5, "dir/p_bin.ztp"},
        {"x_0100-a.ztp", 0, "x_0100-a_bin.ztp"},
        {"x_0100-.ztp", 0, "x_0100_bin.ztp"},
        {"data/step+12.ztp", 12, "data/step_bin.ztp"},
        {"run.ztp", 0, "run_bin.ztp"},
        {"a 12 b 34.ztp", 34, "a 12 b _bin.ztp"},
        {"p%d%s_5.ztp", 5, "p%d%s__bin.ztp"},
        // Too big for 32 bits: the nearest end of the range.
        {"sim_20240115120000.ztp", 2147483647, "sim__bin.ztp"},
        {"s_2147483648.ztp", 2147483647, "s__bin.ztp"},
        {"sim-20240115120000.ztp", -2147483647 - 1, "sim_bin.ztp"},
        {"s-2147483648.ztp", -2147483647 - 1, "s_bin.ztp"},
        // Shift-JIS: a double-byte word before the digits, then second bytes
        // that look like a backslash and an underscore, and the range ends.
        {"\x83\x66\x81\x5B\x83\x5E"
         "0042.ztp",
         42,
         "\x83\x66\x81\x5B\x83\x5E"
         "_bin.ztp"},
        {"\x95\x5C_7.ztp", 7, "\x95\x5C__bin.ztp"},
        // A double-byte character ends the number or word before it.
        {"run_12\x83\x41.ztp", 12, "run_12\x83\x41_bin.ztp"},
        {"run\x83\x41_3.ztp", 3, "run\x83\x41__bin.ztp"},
        {"\x83_5.ztp", 5, "\x83__bin.ztp"},
        {"\x81\x40_1.ztp", 1, "\x81\x40__bin.ztp"},
        {"\x9F\x7E_2.ztp", 2, "\x9F\x7E__bin.ztp"},
        {"\xE0\x80_3.ztp", 3, "\xE0\x80__bin.ztp"},
        {"\xFC\xFC_4.ztp", 4, "\xFC\xFC__bin.ztp"},
        // Bytes that are no Shift-JIS first byte stand alone.
        {"\xA0\xDF 9.ztp", 9, "\xA0\xDF _bin.ztp"},
        {"\x80\xFD\xFF_6.ztp", 6, "\x80\xFD\xFF__bin.ztp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        expect_example_converted_alone({c.input}, {c.input, c.output, c.step},
                                       worked_example_console(c.input, c.output, c.step));
    }
}

TEST(StepNumberTest, WholeNameCountsHoweverLong) {
    // 260 characters: the first 255 end in the middle of "0099".
    const std::string folder = "run_0001_" + std::string(240, 'x');
    const std::string input = folder + "/s_0099.ztp";
    ASSERT_EQ(input.size(), 260u);
    const std::string output = folder + "/s__bin.ztp";

    expect_example_converted_alone({input}, {input, output, 99},
                                   worked_example_console(input, output, 99));
}

TEST(BrokenNameTest, StopsBeforeAnyFileIsTouched) {
    const Names cases[] = {
        {"\x83\x20x.ztp"},
        {"run_1\x83"},
        {"\x83"
         "5.ztp"},
        {"a\x9F\x7F.ztp"},
        {"\xE0\xFD.ztp"},
        {"\x81\x3F.ztp"},
        {"\x83\x66\x83"},
        {"-v", "\x83\x20x.ztp"},
        {"ex_12.ztp", "run_1\x83", "ex_13.ztp"},
    };
    for (const Names& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        Sandbox sandbox;
        Names inputs;
        for (const std::string& argument : arguments) {
            if (argument != "-v") {
                sandbox.copy_fixture(kWorkedExample, argument);
                inputs.push_back(argument);
            }
        }
        std::sort(inputs.begin(), inputs.end());

        const ToolResult result = sandbox.run(arguments);

        expect_console(result, {kBrokenKanji, "", 1});
        EXPECT_EQ(sandbox.files(), inputs);
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
