// zuravavere-dump --csv N: one block's particles as CSV.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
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
    ASSERT_EQ(rows.size(), input.points.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"particle", "x", "y", "z", "time(ZTP)", "velocity",
                                                 "temperature"}));
    for (std::size_t p = 0; p < input.points.size(); ++p) {
        const std::vector<std::string>& row = rows[p + 1];
        ASSERT_EQ(row.size(), input.points[p].size() + 1) << "row " << p + 1;
        EXPECT_EQ(row[0], std::to_string(p + 1));
        for (std::size_t c = 0; c < input.points[p].size(); ++c) {
            char* end = nullptr;
            const float value = std::strtof(row[c + 1].c_str(), &end);
            EXPECT_EQ(*end, '\0') << "field \"" << row[c + 1] << "\"";
            EXPECT_EQ(std::bit_cast<std::uint32_t>(value),
                      std::bit_cast<std::uint32_t>(input.points[p].at(c)))
                << "row " << p + 1 << " column " << c + 1 << ": \"" << row[c + 1] << "\"";
        }
    }
}

TEST(DumpCsvTest, EveryBlockReadsBackToItsInputsNumbers) {
    Sandbox sandbox;
    convert_example_series(sandbox);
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
    sandbox.write_file("swapped.ztp", as_text(swap_words(sandbox.read_file(kExampleSeriesOutput))));
    for (const char* block : {"0", "1", "2"}) {
        SCOPED_TRACE(block);
        const ToolResult plain = sandbox.run_dump({kExampleSeriesOutput, "--csv", block});
        const ToolResult swapped = sandbox.run_dump({"--csv", block, "swapped.ztp"});

        ASSERT_EQ(plain.exit_status, 0);
        EXPECT_GT(plain.standard_output.size(), 400u);
        expect_console(swapped, {plain.standard_output, "", 0});
    }
}

// The converter's own -s output is the plain output with every word reversed,
// and reads back through the inspector to the numbers of the text inputs.
TEST(DumpCsvTest, ConverterSwapOutputRoundTripsToTheInputs) {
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

TEST(DumpCsvTest, NamesWithSeparatorsQuotesOrLineEndsAreQuoted) {
    ParticleFileBuilder file;
    file.header({"a,b", "say \"hi\"", "two\nlines", "cr\rhere", "plain name"});
    file.block(5, 0.5f, {{0.1f, -2.0f, 1e-45f, 1.0f, 2.0f, 3.0f, 4.0f, 1e30f}});
    Sandbox sandbox;
    sandbox.write_file("names.ztp", file.text());

    const ToolResult result = sandbox.run_dump({"names.ztp", "--csv", "0"});

    expect_console(result, {"particle,x,y,z,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\rhere\","
                            "plain name\r\n"
                            "1,0.1,-2,1e-45,1,2,3,4,1e+30\r\n",
                            "", 0});
    const Rows rows = parse_csv(result.standard_output);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"particle", "x", "y", "z", "a,b", "say \"hi\"",
                                                 "two\nlines", "cr\rhere", "plain name"}));
}

TEST(DumpCsvTest, BlockOfNoParticlesIsTheHeadingAlone) {
    ParticleFileBuilder file;
    file.header({"u"});
    file.block(1, 0.0f, {});
    Sandbox sandbox;
    sandbox.write_file("empty.ztp", file.text());

    expect_console(sandbox.run_dump({"empty.ztp", "--csv", "0"}), {"particle,x,y,z,u\r\n", "", 0});
}

}  // namespace
}  // namespace zuravavere::end_to_end
