// zuravavere-dump's table: the header and one row of ranges per block.
#include <gtest/gtest.h>

#include <string>

#include "dump_support.h"
#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

// The lines of the example series' table after the byte order line.
const std::string kExampleSeriesVariables =
    "variables   3\n"
    "     1  time(ZTP)\n"
    "     2  velocity\n"
    "     3  temperature\n"
    "\n";

// Heading and rows, each split after the z columns; TIME is the mean of the
// points' times, the rest each column's smallest and largest value.
const std::string kExampleSeriesHeading =
    " block         step          TIME   particles         x min         x max         y min"
    "         y max         z min         z max"
    "  time(ZTP) min  time(ZTP) max  velocity min  velocity max  temperature min"
    "  temperature max\n";
// Numbers show up to six significant digits and are right-aligned under their headings. A range
// column is 14 characters wide unless its heading, with two blanks before it, needs more:
// "velocity min" fits in 14, while "temperature min" has 15 characters and takes 17. A change to a
// variable's name can therefore shift both the heading and the rows.
const std::string kExampleSeriesRows[] = {
    "     0          100       1.15833          12      -1.35352      0.540302     -0.357758"
    "       1.11845             0           0.2"
    "              1            1.4       1.71037       1.74636              300"
    "              310\n",
    "     1          200       2.15833          12      -1.28372     -0.416147      -1.33224"
    "      0.970196          0.01          0.21"
    "              2            2.4       1.66887       1.72732              301"
    "              311\n",
    "     2          300       3.15833          12      -1.19795       0.88857      -1.19102"
    "       0.14112          0.02          0.22"
    "              3            3.4       1.43611       1.53528              302"
    "              312\n",
};
// The header takes 96 + 3 * 80 = 336 of these bytes, which leaves 1044, or 348 for each block of
// 12 particles.
const std::string kExampleSeriesTotals = "\n3 blocks, 36 particles, 1380 bytes\n";

// Only the file name and the byte order text vary, so the plain and the swapped test are held to
// the same variables, ranges and totals.
std::string example_series_table(const std::string& file_name, const std::string& byte_order) {
    return "file        " + file_name + "\nformat      VIDUVOZADIV 1.1\nbyte order  " + byte_order +
           "\n" + kExampleSeriesVariables + kExampleSeriesHeading + kExampleSeriesRows[0] +
           kExampleSeriesRows[1] + kExampleSeriesRows[2] + kExampleSeriesTotals;
}

TEST(DumpTableTest, ExampleSeriesOutput) {
    Sandbox sandbox;
    convert_example_series(sandbox);

    const ToolResult result = sandbox.run_dump({kExampleSeriesOutput});

    expect_console(
        result, {example_series_table(kExampleSeriesOutput, "plain (little-endian words)"), "", 0});
}

TEST(DumpTableTest, SwappedFileShowsTheSameTable) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    const Bytes plain = sandbox.read_file(kExampleSeriesOutput);
    const Bytes swapped = swap_words(plain);
    // If both copies were equal, the run below would merely repeat the plain case.
    ASSERT_FALSE(same_bytes(plain, swapped));
    // The plain file starts with 03 02 01 00, so its reversed first word must read 00 01 02 03.
    // This checks swap_words() itself before the tool's output is judged.
    ASSERT_EQ(Bytes(swapped.begin(), swapped.begin() + 4), (Bytes{0x00, 0x01, 0x02, 0x03}));
    // The swapped bytes begin with a NUL; as_text() copies the whole range, so the text does not
    // end there.
    sandbox.write_file("swapped.ztp", as_text(swapped));

    const ToolResult result = sandbox.run_dump({"swapped.ztp"});

    expect_console(result,
                   {example_series_table("swapped.ztp", "swapped (big-endian words)"), "", 0});
}

TEST(DumpTableTest, BlockOfNoParticlesShowsDashes) {
    ParticleFileBuilder file;
    file.header({"u"});
    // With a single particle the smallest and the largest value of each column are the same, and
    // the totals line must say "particle" in the singular.
    file.block(1, 2.0f, {{1.0f, 2.0f, 3.0f, 4.0f}});
    // The time is given as the bits of a NaN and the block has no particles. The row must still
    // show the block's own step and time, here 2 and nan, with dashes only where there is no value
    // to take a range from.
    file.block_with_time_bits(2, 0x7FC00000, {});
    Sandbox sandbox;
    sandbox.write_file("empty_step.ztp", file.text());

    const ToolResult result = sandbox.run_dump({"empty_step.ztp"});

    // One variable makes the header 96 + 80 = 176 bytes, so the two blocks share the other 44 of
    // the 220.
    expect_console(
        result,
        {"file        empty_step.ztp\n"
         "format      VIDUVOZADIV 1.1\n"
         "byte order  plain (little-endian words)\n"
         "variables   1\n"
         "     1  u\n"
         "\n"
         " block         step          TIME   particles         x min         x max         y min"
         "         y max         z min         z max         u min         u max\n"
         "     0            1             2           1             1             1             2"
         "             2             3             3             4             4\n"
         "     1            2           nan           0             -             -             -"
         "             -             -             -             -             -\n"
         "\n"
         "2 blocks, 1 particle, 220 bytes\n",
         "", 0});
}

}  // namespace
}  // namespace zuravavere::end_to_end
