// zuravavere-dump --csv N: one block's particles as CSV.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "dump_support.h"
#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each field must read back with strtof to the very float the .ztp text gave.
void expect_block_of(const Rows& rows, const ZtpContents& input) {
    // The loop below indexes rows[p + 1], so a wrong row count has to stop here. ASSERT returns
    // from this helper alone: the calling test goes on with its next block.
    ASSERT_EQ(rows.size(), input.points.size() + 1);
    // The heading calls the first variable time(ZTP), although the input's own label for it is
    // Time.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"particle", "x", "y", "z", "time(ZTP)", "velocity",
                                                 "temperature"}));
    for (std::size_t p = 0; p < input.points.size(); ++p) {
        const std::vector<std::string>& row = rows[p + 1];
        ASSERT_EQ(row.size(), input.points[p].size() + 1) << "row " << p + 1;
        // Particles are numbered from 1 within each block, while the vector of points counts from
        // 0.
        EXPECT_EQ(row[0], std::to_string(p + 1));
        for (std::size_t c = 0; c < input.points[p].size(); ++c) {
            char* end = nullptr;
            const float value = std::strtof(row[c + 1].c_str(), &end);
            // A field with anything left over after the number fails here, even if its leading
            // part has the right value.
            EXPECT_EQ(*end, '\0') << "field \"" << row[c + 1] << "\"";
            // Comparing bits rather than values tells -0 from 0 and lets a NaN match itself, which
            // == would not.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(value),
                      std::bit_cast<std::uint32_t>(input.points[p].at(c)))
                << "row " << p + 1 << " column " << c + 1 << ": \"" << row[c + 1] << "\"";
        }
    }
}

TEST(DumpCsvTest, EveryBlockReadsBackToItsInputsNumbers) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    // The series gives one block per input file in the order of its names, so the block index also
    // picks the text file to compare with.
    for (std::size_t block = 0; block < kExampleSeries.size(); ++block) {
        SCOPED_TRACE("block " + std::to_string(block));
        const ZtpContents input = parse_ztp(example_text(kExampleSeries[block]));
        ASSERT_EQ(input.labels, (std::vector<std::string>{"Time", "velocity", "temperature"}));
        ASSERT_EQ(input.points.size(), 12u);

        const ToolResult result =
            sandbox.run_dump({kExampleSeriesOutput, "--csv", std::to_string(block)});

        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.standard_error, "");
        expect_block_of(parse_csv(result.standard_output), input);
    }
}

TEST(DumpCsvTest, SwappedFileGivesTheSameCsv) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    // Reversing each word of the plain output gives the same file in the other byte order without
    // relying on the converter's -s.
    sandbox.write_file("swapped.ztp", as_text(swap_words(sandbox.read_file(kExampleSeriesOutput))));
    for (const char* block : {"0", "1", "2"}) {
        SCOPED_TRACE(block);
        const ToolResult plain = sandbox.run_dump({kExampleSeriesOutput, "--csv", block});
        // The option stands before the file name here and after it in the plain run, so both
        // orders are covered as well.
        const ToolResult swapped = sandbox.run_dump({"--csv", block, "swapped.ztp"});

        ASSERT_EQ(plain.exit_status, 0);
        // Two outputs that are equal because both are nearly empty must not pass, hence a lower
        // bound on the text's size.
        EXPECT_GT(plain.standard_output.size(), 400u);
        expect_console(swapped, {plain.standard_output, "", 0});
    }
}

// The converter's own -s output is the plain output with every word reversed,
// and reads back through the inspector to the numbers of the text inputs.
TEST(DumpCsvTest, ConverterSwapOutputRoundTripsToTheInputs) {
    // Each run has its own sandbox because both write their output under the same name.
    Sandbox plain_run;
    convert_example_series(plain_run);
    Sandbox swapped_run;
    for (const std::string& name : kExampleSeries) {
        swapped_run.write_file(name, example_text(name));
    }
    std::vector<std::string> arguments = {"-s"};
    arguments.insert(arguments.end(), kExampleSeries.begin(), kExampleSeries.end());

    const ToolResult converted = swapped_run.run(arguments);

    ASSERT_EQ(converted.exit_status, 0) << converted.standard_error;
    const Bytes swapped = swapped_run.read_file(kExampleSeriesOutput);
    EXPECT_TRUE(same_bytes(swap_words(plain_run.read_file(kExampleSeriesOutput)), swapped));
    ASSERT_GE(swapped.size(), 4u);
    // The plain file begins with the bytes 3 2 1 0. Its first word reversed gives 0 1 2 3, which
    // shows directly that -s took effect.
    EXPECT_EQ(Bytes(swapped.begin(), swapped.begin() + 4), (Bytes{0, 1, 2, 3}));
    for (std::size_t block = 0; block < kExampleSeries.size(); ++block) {
        SCOPED_TRACE("block " + std::to_string(block));
        const ToolResult result =
            swapped_run.run_dump({kExampleSeriesOutput, "--csv", std::to_string(block)});
        EXPECT_EQ(result.exit_status, 0);
        expect_block_of(parse_csv(result.standard_output),
                        parse_ztp(example_text(kExampleSeries[block])));
    }
}

// The heading shows the names as every output does: a line end as its escape,
// trailing blanks dropped; a name with a comma or a quote is quoted.
TEST(DumpCsvTest, NamesAreShownThenQuotedWhereTheyHoldSeparatorsOrQuotes) {
    ParticleFileBuilder file;
    file.header({"a,b", "say \"hi\"", "two\nlines", "cr\rhere", "plain name  "});
    // Three coordinates are followed by one value for each of the five names. 1e-45f is the
    // smallest positive float, so it tests that a denormal is written in short form and not as
    // zero. The step 5 and TIME 0.5 do not appear in the CSV of a single block.
    file.block(5, 0.5f, {{0.1f, -2.0f, 1e-45f, 1.0f, 2.0f, 3.0f, 4.0f, 1e30f}});
    Sandbox sandbox;
    sandbox.write_file("names.ztp", file.text());

    const ToolResult result = sandbox.run_dump({"names.ztp", "--csv", "0"});

    // Escaping comes before quoting. The line end in the third name has already become \x0A when
    // the need for quotes is judged, so that field stays unquoted, while a,b is quoted and the
    // quotes inside the second name are doubled.
    expect_console(result, {"particle,x,y,z,\"a,b\",\"say \"\"hi\"\"\",two\\x0Alines,cr\\x0Dhere,"
                            "plain name\r\n"
                            "1,0.1,-2,1e-45,1,2,3,4,1e+30\r\n",
                            "", 0});
    // Parsing undoes the quoting but not the escapes: \x0A comes back as four characters.
    const Rows rows = parse_csv(result.standard_output);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"particle", "x", "y", "z", "a,b", "say \"hi\"",
                                                 "two\\x0Alines", "cr\\x0Dhere", "plain name"}));
}

TEST(DumpCsvTest, BlockOfNoParticlesIsTheHeadingAlone) {
    ParticleFileBuilder file;
    file.header({"u"});
    file.block(1, 0.0f, {});
    Sandbox sandbox;
    sandbox.write_file("empty.ztp", file.text());

    expect_console(sandbox.run_dump({"empty.ztp", "--csv", "0"}), {"particle,x,y,z,u\r\n", "", 0});
}

// --csv A-B and --csv all: the rows of --csv N of each block in turn, each led
// by the block's index, step and TIME (written as the CSV writes its reals),
// from a plain file and a swapped one alike.
TEST(DumpCsvTest, RangesJoinTheBlocksLedByIndexStepAndTime) {
    const float inf = std::numeric_limits<float>::infinity();
    ParticleFileBuilder file;
    file.header({"u", "v,w"});
    file.block(10, 0.5f, {{1.0f, 2.0f, 3.0f, 4.0f, -inf}, {0.1f, 0.2f, 0.3f, 1e-45f, 5.0f}});
    // TIME is given as bits to fix which NaN is stored. The block has no particles, so it adds no
    // row to a range, but its index still counts: the blocks after it remain 2 and 3.
    file.block_with_time_bits(-20, 0x7FC00000, {});
    file.block(30, 1e-45f, {{-1.5f, 0.0f, 2e30f, 7.0f, 8.0f}});
    // The largest 32-bit step and the largest finite float must both come out in full.
    file.block(2147483647, 3.4028235e38f, {{9.0f, 8.0f, 7.0f, 6.0f, 5.0f}});
    const char* const times[] = {"0.5", "nan", "1e-45", "3.4028235e+38"};
    const char* const steps[] = {"10", "-20", "30", "2147483647"};
    Sandbox sandbox;
    sandbox.write_file("plain.ztp", file.text());
    sandbox.write_file("swapped.ztp", as_text(swap_words(file.bytes())));

    // What --csv N prints for each block, heading first.
    std::vector<std::string> single[4];
    for (int block = 0; block < 4; ++block) {
        const ToolResult result = sandbox.run_dump({"plain.ztp", "--csv", std::to_string(block)});
        ASSERT_EQ(result.exit_status, 0);
        std::string text = result.standard_output;
        // Cuts the text into lines, each keeping its CR LF, so that the pieces can be joined again
        // unchanged when the expected ranges are built.
        for (std::size_t end; (end = text.find("\r\n")) != std::string::npos;
             text.erase(0, end + 2)) {
            single[block].push_back(text.substr(0, end + 2));
        }
    }
    // Heading and two particles for block 0, the heading alone for the empty block 1.
    ASSERT_EQ(single[0].size(), 3u);
    ASSERT_EQ(single[1].size(), 1u);
    ASSERT_EQ(single[0][0], "particle,x,y,z,u,\"v,w\"\r\n");

    // 0-0 and 3-3 name one block each but are still ranges, so their rows carry the three leading
    // columns that --csv 0 does not have.
    const std::pair<std::string, std::vector<int>> cases[] = {
        {"all", {0, 1, 2, 3}}, {"1-2", {1, 2}}, {"0-0", {0}}, {"3-3", {3}}, {"0-3", {0, 1, 2, 3}},
    };
    for (const auto& [range, blocks] : cases) {
        std::string expected = "block,step,time," + single[0][0];
        for (const int block : blocks) {
            // Starts at 1 to leave out each block's own heading, since a range has a single
            // heading at its top. The row of block 2, for example, is led by 2,30,1e-45 and then
            // its particle number.
            for (std::size_t row = 1; row < single[block].size(); ++row) {
                expected += std::to_string(block) + "," + steps[block] + "," + times[block] + "," +
                            single[block][row];
            }
        }
        for (const char* name : {"plain.ztp", "swapped.ztp"}) {
            SCOPED_TRACE(std::string(name) + " --csv " + range);
            const ToolResult result = sandbox.run_dump({name, "--csv", range});
            expect_console(result, {expected, "", 0});
            for (const std::vector<std::string>& row : parse_csv(result.standard_output)) {
                // Three leading columns, the particle number, x, y, z and two variables make nine.
                // The heading counts nine too, because the quoted v,w is one field.
                ASSERT_EQ(row.size(), 9u);
            }
        }
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
