// zuravavere-dump's report: the header, then per block its leading fields and
// a line of ranges per column, then the totals.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "dump_support.h"
#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

// The lines of the example series' report after the byte order line.
const std::string kExampleSeriesVariables =
    "variables   3\n"
    "     1  time(ZTP)\n"
    "     2  velocity\n"
    "     3  temperature\n"
    "\n";

// Per block one line per column with its smallest and largest value.
const std::string kExampleSeriesBlocks =
    "  column                min           max\n"
    "block 0  step 100  TIME 1.15833  particles 12\n"
    "  x                -1.35352      0.540302\n"
    "  y               -0.357758       1.11845\n"
    "  z                       0           0.2\n"
    "  time(ZTP)               1           1.4\n"
    "  velocity          1.71037       1.74636\n"
    "  temperature           300           310\n"
    "block 1  step 200  TIME 2.15833  particles 12\n"
    "  x                -1.28372     -0.416147\n"
    "  y                -1.33224      0.970196\n"
    "  z                    0.01          0.21\n"
    "  time(ZTP)               2           2.4\n"
    "  velocity          1.66887       1.72732\n"
    "  temperature           301           311\n"
    "block 2  step 300  TIME 3.15833  particles 12\n"
    "  x                -1.19795       0.88857\n"
    "  y                -1.19102       0.14112\n"
    "  z                    0.02          0.22\n"
    "  time(ZTP)               3           3.4\n"
    "  velocity          1.43611       1.53528\n"
    "  temperature           302           312\n";
// Three blocks of 12 particles make 36. The size is a header of 96 + 3 * 80 = 336 bytes, then per
// block 12 bytes of leading fields and 12 records of 4 + 3 words, 12 + 12 * 28 = 348: 336 + 3 *
// 348 = 1380.
const std::string kExampleSeriesTotals = "\n3 blocks, 36 particles, 1380 bytes\n";

// Only the file's name and the byte order line differ between the plain and the swapped file's
// reports; the variables, ranges and totals come from the same constants, so both tests hold the
// dump to one text.
std::string example_series_report(const std::string& file_name, const std::string& byte_order) {
    return "file        " + file_name + "\nformat      VIDUVOZADIV 1.1\nbyte order  " + byte_order +
           "\n" + kExampleSeriesVariables + kExampleSeriesBlocks + kExampleSeriesTotals;
}

// The whole report is compared, spacing included: the name column is as wide as temperature, 11
// characters, and each figure is right-aligned in 14 more.
TEST(DumpReportTest, ExampleSeriesOutput) {
    Sandbox sandbox;
    // Must come before the dump, which reads the output this conversion leaves in the sandbox.
    convert_example_series(sandbox);

    const ToolResult result = sandbox.run_dump({kExampleSeriesOutput});

    expect_console(
        result,
        {example_series_report(kExampleSeriesOutput, "plain (little-endian words)"), "", 0});
}

// Takes the converter's own output, reverses its words and expects the same figures, so only the
// byte order line may tell the two files apart. The total of 1380 bytes holds as well, since
// swapping changes the order of bytes and not their number.
TEST(DumpReportTest, SwappedFileShowsTheSameReport) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    const Bytes plain = sandbox.read_file(kExampleSeriesOutput);
    const Bytes swapped = swap_words(plain);
    // Stops the test if the swap changed nothing, as the dump would then be reading a second plain
    // file.
    ASSERT_FALSE(same_bytes(plain, swapped));
    // The file's first word is 0x00010203, stored as 03 02 01 00 when little-endian; reading 00 01
    // 02 03 here shows that the copy really starts big-endian.
    ASSERT_EQ(Bytes(swapped.begin(), swapped.begin() + 4), (Bytes{0x00, 0x01, 0x02, 0x03}));
    sandbox.write_file("swapped.ztp", as_text(swapped));

    const ToolResult result = sandbox.run_dump({"swapped.ztp"});

    expect_console(result,
                   {example_series_report("swapped.ztp", "swapped (big-endian words)"), "", 0});
}

// A block without particles has no smallest or largest value, so every column shows a dash, while
// the block still gets its heading and counts in the totals. The block before it has one particle,
// which makes each minimum equal its maximum.
TEST(DumpReportTest, BlockOfNoParticlesShowsDashes) {
    ParticleFileBuilder file;
    file.header({"u"});
    file.block(1, 2.0f, {{1.0f, 2.0f, 3.0f, 4.0f}});
    // The time is given as bits, 0x7FC00000, a quiet NaN with its sign bit clear; the empty list
    // leaves the block with its 12 leading bytes alone.
    file.block_with_time_bits(2, 0x7FC00000, {});
    Sandbox sandbox;
    sandbox.write_file("empty_step.ztp", file.text());

    const ToolResult result = sandbox.run_dump({"empty_step.ztp"});

    // No variable name is longer than the heading "column", so that word sets the name column's
    // width, 6. The size is 176 bytes of header, 12 + 20 for the block of one particle and 12 for
    // the empty one, 220 in all. The totals say "1 particle" but "2 blocks".
    expect_console(result, {"file        empty_step.ztp\n"
                            "format      VIDUVOZADIV 1.1\n"
                            "byte order  plain (little-endian words)\n"
                            "variables   1\n"
                            "     1  u\n"
                            "\n"
                            "  column           min           max\n"
                            "block 0  step 1  TIME 2  particles 1\n"
                            "  x                  1             1\n"
                            "  y                  2             2\n"
                            "  z                  3             3\n"
                            "  u                  4             4\n"
                            "block 1  step 2  TIME nan  particles 0\n"
                            "  x                  -             -\n"
                            "  y                  -             -\n"
                            "  z                  -             -\n"
                            "  u                  -             -\n"
                            "\n"
                            "2 blocks, 1 particle, 220 bytes\n",
                            "", 0});
}

// Names of up to 60 bytes share the name column, which is as wide as the
// longest of them; a longer one stands whole on a line of its own, its
// figures on the next, and no line passes 100 columns.
TEST(DumpReportTest, LongNamesStandAboveTheirFigures) {
    // The lengths sit on both sides of the limit: 60 still shares the line with its figures, 61 is
    // the first that does not, and 80 fills a name's whole field in the header.
    const std::string sixty(60, 'a');
    const std::string sixty_one = std::string(60, 'b') + "c";
    const std::string eighty(80, 'd');
    ParticleFileBuilder file;
    file.header({"u", sixty, sixty_one, eighty});
    // x, y and z come first, then one value per name in header order, so -7.5 belongs to the
    // 80-byte name. All seven values differ, which shows a figure printed beside the wrong column.
    file.block(7, 0.25f, {{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, -7.5f}});
    Sandbox sandbox;
    sandbox.write_file("long.ztp", file.text());

    const ToolResult result = sandbox.run_dump({"long.ztp"});

    const std::string gap(60 - 6, ' ');  // the name column is 60 wide, "column" 6
    // Stands in the name column on the line below a long name, so that its figures stay aligned
    // with the others.
    const std::string blank(60, ' ');
    const std::string pad(60 - 1, ' ');
    // A line of figures is 2 + 60 + 14 + 14 = 90 columns wide; with the 80-byte name on it, it
    // would be 110. The size is 96 + 4 * 80 + 12 + 4 * (4 + 4) = 460 bytes.
    expect_console(result, {"file        long.ztp\n"
                            "format      VIDUVOZADIV 1.1\n"
                            "byte order  plain (little-endian words)\n"
                            "variables   4\n"
                            "     1  u\n"
                            "     2  " +
                                sixty +
                                "\n"
                                "     3  " +
                                sixty_one +
                                "\n"
                                "     4  " +
                                eighty +
                                "\n"
                                "\n"
                                "  column" +
                                gap +
                                "           min           max\n"
                                "block 0  step 7  TIME 0.25  particles 1\n"
                                "  x" +
                                pad +
                                "             1             1\n"
                                "  y" +
                                pad +
                                "             2             2\n"
                                "  z" +
                                pad +
                                "             3             3\n"
                                "  u" +
                                pad +
                                "             4             4\n"
                                "  " +
                                sixty +
                                "             5             5\n"
                                "  " +
                                sixty_one +
                                "\n"
                                "  " +
                                blank +
                                "             6             6\n"
                                "  " +
                                eighty +
                                "\n"
                                "  " +
                                blank +
                                "          -7.5          -7.5\n"
                                "\n"
                                "1 block, 1 particle, 460 bytes\n",
                            "", 0});
    // The condition sets end before the body uses it, and the loop ends when no newline is left.
    // The length leaves the newline out, and an empty line counts as 0.
    for (std::size_t start = 0, end;
         (end = result.standard_output.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 100u) << result.standard_output.substr(start, end - start);
    }
}

// The converter stores TIME 0/0 for a step without particles, a NaN with its
// sign bit set, and prints it so on its own console; values can be such NaNs
// too. Every text the dump prints shows each of them as nan; the files for
// ParaView keep the bits (tests/dump_clients/vtk_export_test.py).
TEST(DumpReportTest, EveryNotANumberShowsAsNan) {
    Sandbox sandbox;
    sandbox.write_file("gap_1.ztp", "X 1 0\nv\n1\ntime\n1\n1 2 3 0.5\n");
    // No point follows the variable's name, so step 2 has no particles and its TIME becomes 0/0.
    sandbox.write_file("gap_2.ztp", "X 1 0\nv\n1\ntime\n");
    const ToolResult converted = sandbox.run({"gap_1.ztp", "gap_2.ztp"});
    ASSERT_EQ(converted.exit_status, 0);
    // Confirms that the stored TIME carries the sign bit; without it the gap__bin.ztp cases below
    // would pass even if the dump printed signs.
    EXPECT_NE(converted.standard_output.find(" time_step 2   TIME=-nan  TOTAL_PTCL=0\n"),
              std::string::npos);
    // Built from bits, because arithmetic does not promise which sign or payload a NaN gets. The
    // second value differs from the first only in its lowest bit.
    const float negative_nan = std::bit_cast<float>(std::uint32_t{0xFFC00000});
    const float nan_with_payload = std::bit_cast<float>(std::uint32_t{0xFFC00001});
    ParticleFileBuilder values;
    values.header({"u"});
    values.block_with_time_bits(7, 0xFFC00001, {{negative_nan, 1.0f, nan_with_payload, 2.0f}});
    sandbox.write_file("values.ztp", values.text());

    struct Case {
        std::vector<std::string> arguments;
        std::string shown;  // on standard output or, for --vtk, standard error
    };
    // Each text is a fragment to be found, not the whole output. A CSV range repeats block, step
    // and time on each row, while a single block's CSV leaves them out, so there only x and z can
    // show a NaN. JSON has no number for NaN, hence the quoted string.
    const Case cases[] = {
        {{"gap__bin.ztp"}, "block 1  step 2  TIME nan  particles 0\n"},
        {{"values.ztp"},
         "block 0  step 7  TIME nan  particles 1\n"
         "  x                nan           nan\n"
         "  y                  1             1\n"
         "  z                nan           nan\n"},
        {{"gap__bin.ztp", "--json"}, "{\"index\": 1, \"step\": 2, \"time\": \"nan\", "},
        {{"values.ztp", "--json"}, "{\"index\": 0, \"step\": 7, \"time\": \"nan\", "},
        {{"values.ztp", "--csv", "0-0"},
         "block,step,time,particle,x,y,z,u\r\n0,7,nan,1,nan,1,nan,2\r\n"},
        {{"values.ztp", "--csv", "0"}, "particle,x,y,z,u\r\n1,nan,1,nan,2\r\n"},
        {{"gap__bin.ztp", "--vtk", "out"},
         "zuravavere-dump: out/gap_.pvd: time steps are the step numbers: block 1's TIME "
         "(nan) is not finite\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const ToolResult result = sandbox.run_dump(c.arguments);
        EXPECT_EQ(result.exit_status, 0);
        // The size is checked first because the plain report's cases have only a file name, and
        // arguments[1] would be out of range.
        const bool exported = c.arguments.size() > 1 && c.arguments[1] == "--vtk";
        const std::string& text = exported ? result.standard_error : result.standard_output;
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        // Covers the rest of the text, such as the x and z ranges in the JSON of values.ztp, which
        // the fragment does not reach.
        EXPECT_EQ(text.find("-nan"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
