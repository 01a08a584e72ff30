// The converter against the formatted-read baseline on generated inputs: for
// one input named without a step number, the two must write the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

struct Generated {
    std::int64_t points;
    std::int64_t variables;  // the first is Time
    int version;
    std::uint64_t seed;
};

std::string describe(const Generated& g) {
    return std::to_string(g.points) + " points, " + std::to_string(g.variables) +
           " variables, version " + std::to_string(g.version) + ", seed " + std::to_string(g.seed);
}

// The header with its names, then one block of numbered records.
std::size_t header_size(const Generated& g) {
    return static_cast<std::size_t>(96 + 80 * g.variables);
}
std::size_t record_size(const Generated& g) {
    return static_cast<std::size_t>(4 * (4 + g.variables));
}

float float_at(const Bytes& bytes, std::size_t offset) {
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i) {
        word = word << 8 | bytes[offset + static_cast<std::size_t>(i)];
    }
    return std::bit_cast<float>(word);
}

// Generates the input as gen.ztp, converts it with both programs and checks
// that they agree; returns the converter's output.
Bytes expect_same_as_baseline(const Generated& g) {
    SCOPED_TRACE(describe(g));
    Sandbox sandbox;
    const ToolResult generated = sandbox.run_program(
        ZURAVAVERE_GENERATOR, {std::to_string(g.points), std::to_string(g.variables), "gen.ztp",
                               std::to_string(g.version), std::to_string(g.seed)});
    EXPECT_EQ(generated.exit_status, 0) << generated.standard_error;
    const Bytes input = sandbox.read_file("gen.ztp");
    // Written in the version asked for, or the version 1 rows compare nothing new.
    const std::string magic = "VIDUVOZADIV " + std::to_string(g.version) + " 0\n";
    EXPECT_EQ(std::string(input.begin(), input.begin() + std::min(input.size(), magic.size())),
              magic);

    const ToolResult baseline =
        sandbox.run_program(ZURAVAVERE_BASELINE, {"gen.ztp", "baseline.out"});
    EXPECT_EQ(baseline.exit_status, 0) << baseline.standard_error;
    const ToolResult converted = sandbox.run({"gen.ztp"});
    const Bytes expected = sandbox.read_file("baseline.out");
    Bytes actual = sandbox.read_file("gen_bin.ztp");

    // Both could fail alike; the size shows that every point was written.
    EXPECT_EQ(expected.size(),
              header_size(g) + 12 + static_cast<std::size_t>(g.points) * record_size(g));
    EXPECT_TRUE(same_bytes(expected, actual));
    EXPECT_EQ(sandbox.files(), (Names{"baseline.out", "gen.ztp", "gen_bin.ztp"}));
    if (actual.size() >= header_size(g) + 8) {
        // TIME as written, shown the way "%f" shows it.
        char time_text[64];
        std::snprintf(time_text, sizeof time_text, "%f",
                      static_cast<double>(float_at(actual, header_size(g) + 4)));
        expect_console(converted,
                       {"---\n" + input_line("gen.ztp", "gen_bin.ztp") +
                            step_report(0, time_text, static_cast<std::int32_t>(g.points)) +
                            byte_counts(static_cast<std::int64_t>(input.size()),
                                        static_cast<std::int64_t>(actual.size())),
                        "", 0});
    }
    return actual;
}

TEST(DifferentialTest, SameBytesAsTheBaseline) {
    // Three or more paths of 50 to 400 points each.
    const Generated cases[] = {
        {900, 1, 1, 1}, {900, 3, 1, 2}, {900, 8, 1, 3},
        {900, 1, 2, 4}, {900, 3, 2, 5}, {900, 8, 2, 6},
    };
    for (const Generated& g : cases) {
        expect_same_as_baseline(g);
    }
}

TEST(DifferentialTest, SeedsGiveDifferentInputs) {
    Sandbox sandbox;
    for (const char* seed : {"1", "2"}) {
        const ToolResult generated = sandbox.run_program(
            ZURAVAVERE_GENERATOR, {"450", "3", std::string("seed_") + seed + ".ztp", "2", seed});
        EXPECT_EQ(generated.exit_status, 0) << generated.standard_error;
    }
    EXPECT_NE(sandbox.read_file("seed_1.ztp"), sandbox.read_file("seed_2.ztp"));
}

TEST(DifferentialTest, SameTimeAsTheBaselinePastSixtyFiveThousandPoints) {
    const Generated g = {70000, 1, 2, 2};
    const Bytes output = expect_same_as_baseline(g);
    ASSERT_EQ(output.size(),
              header_size(g) + 12 + static_cast<std::size_t>(g.points) * record_size(g));

    // The case is only worth its time while the single-precision mean has
    // drifted here, so that TIME comes from the double sum.
    float single_sum = 0.0f;
    for (std::size_t k = 0; k < static_cast<std::size_t>(g.points); ++k) {
        single_sum += float_at(output, header_size(g) + 12 + k * record_size(g) + 16);
    }
    const float single_mean = single_sum / static_cast<float>(g.points);
    EXPECT_NE(std::bit_cast<std::uint32_t>(float_at(output, header_size(g) + 4)),
              std::bit_cast<std::uint32_t>(single_mean))
        << "TIME is the single-precision mean " << single_mean;
}

}  // namespace
}  // namespace zuravavere::end_to_end
