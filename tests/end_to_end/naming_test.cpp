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

// The two paths saved as INPUT and converted into OUTPUT as STEP.
GoldenRun named_run(const std::string& input, std::int32_t step, const std::string& output) {
    return two_paths_run({input}, {input}, output, step, two_paths_console(input, output, step));
}

TEST(StepNumberTest, LastNumberOfTheNameAfterItsFirstToken) {
    // 260 characters: the first 255 end in the middle of "0099".
    const std::string long_folder = "run_0001_" + std::string(240, 'x');
    const std::string long_name = long_folder + "/s_0099.ztp";
    ASSERT_EQ(long_name.size(), 260u);

    expect_golden_runs({
        named_run("run_0100.ztp", 100, "run__bin.ztp"),
        named_run("0100.ztp", 0, "0100_bin.ztp"),
        named_run("A.ZTP", 0, "A.ZTP_bin.ztp"),
        named_run("case2_t0100.ztp", 100, "case2_t_bin.ztp"),
        named_run("dir/p-0005.ztp", -5, "dir/p_bin.ztp"),
        named_run("x_0100-a.ztp", 0, "x_0100-a_bin.ztp"),
        named_run("x_0100-.ztp", 0, "x_0100_bin.ztp"),
        named_run("data/step+12.ztp", 12, "data/step_bin.ztp"),
        named_run("run.ztp", 0, "run_bin.ztp"),
        named_run("a 12 b 34.ztp", 34, "a 12 b _bin.ztp"),
        named_run("p%d%s_5.ztp", 5, "p%d%s__bin.ztp"),
        // Too big for 32 bits: the nearest end of the range.
        named_run("sim_20240115120000.ztp", 2147483647, "sim__bin.ztp"),
        named_run("s_2147483648.ztp", 2147483647, "s__bin.ztp"),
        named_run("sim-20240115120000.ztp", -2147483647 - 1, "sim_bin.ztp"),
        named_run("s-2147483648.ztp", -2147483647 - 1, "s_bin.ztp"),
        // Shift-JIS: a double-byte word before the digits, then second bytes
        // that look like a backslash and an underscore, and the range ends.
        named_run("\x83\x66\x81\x5B\x83\x5E"
                  "0042.ztp",
                  42,
                  "\x83\x66\x81\x5B\x83\x5E"
                  "_bin.ztp"),
        named_run("\x95\x5C_7.ztp", 7, "\x95\x5C__bin.ztp"),
        // A double-byte character ends the number or word before it.
        named_run("run_12\x83\x41.ztp", 12, "run_12\x83\x41_bin.ztp"),
        named_run("run\x83\x41_3.ztp", 3, "run\x83\x41__bin.ztp"),
        named_run("\x83_5.ztp", 5, "\x83__bin.ztp"),
        named_run("\x81\x40_1.ztp", 1, "\x81\x40__bin.ztp"),
        named_run("\x9F\x7E_2.ztp", 2, "\x9F\x7E__bin.ztp"),
        named_run("\xE0\x80_3.ztp", 3, "\xE0\x80__bin.ztp"),
        named_run("\xFC\xFC_4.ztp", 4, "\xFC\xFC__bin.ztp"),
        // Bytes that are no Shift-JIS first byte stand alone.
        named_run("\xA0\xDF 9.ztp", 9, "\xA0\xDF _bin.ztp"),
        named_run("\x80\xFD\xFF_6.ztp", 6, "\x80\xFD\xFF__bin.ztp"),
        // The whole name counts, however long.
        named_run(long_name, 99, long_folder + "/s__bin.ztp"),
    });
}

// Output names up to the longest a folder takes (255 bytes) are made as any
// other, with nothing more on the console, although ".NAME.tmp-PID" would
// be too long for a temporary name.
TEST(StepNumberTest, LongestOutputNamesAreMadeWithoutAWord) {
    std::vector<GoldenRun> runs;
    for (const std::size_t length : {241, 246}) {
        const std::string stem(length, 'L');
        runs.push_back(named_run(stem + "_0001.ztp", 1, stem + "__bin.ztp"));
        const std::string in_folder = std::string("dir/").append(stem);
        runs.push_back(named_run(in_folder + "_0001.ztp", 1, in_folder + "__bin.ztp"));
    }
    ASSERT_EQ(runs.back().output.size(), 4u + 255u);
    expect_golden_runs(runs);
}

// Operand cleaning cuts a shell's "a.ztp|b" leftovers at the '|', but a
// 0x7C that is the second byte of a double-byte character ("po" here) is
// part of the name: the run converts the file of that name.
TEST(StepNumberTest, BarAsASecondByteStaysInTheName) {
    const std::string name = "\x83\x7C_0001.ztp";
    const std::string output = "\x83\x7C__bin.ztp";
    expect_golden_runs({
        named_run(name, 1, output),
        two_paths_run({name + "|tee log"}, {name}, output, 1, two_paths_console(name, output, 1)),
        // The real '|' after a pair still cuts.
        two_paths_run({"\x83\x83|b.ztp"}, {"\x83\x83"}, "\x83\x83_bin.ztp", 0,
                      two_paths_console("\x83\x83", "\x83\x83_bin.ztp", 0)),
    });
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
                sandbox.copy_fixture(kTwoPathsFixture, argument);
                inputs.push_back(argument);
            }
        }
        std::sort(inputs.begin(), inputs.end());

        const ToolResult result = sandbox.run(arguments);

        expect_console(result, failed_with("", kBrokenKanji));
        EXPECT_EQ(sandbox.files(), inputs);
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
