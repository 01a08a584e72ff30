// The converter against the reference reader on generated inputs: for one
// input named without a step number, the executable must write exactly the
// variable names, TIME and records the reference reader reads, and show them
// on the console.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"
#include "support/conversion_check.h"
#include "support/reference_reader.h"

namespace zuravavere::end_to_end {
namespace {

using testing::ReferenceStep;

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
std::size_t output_size(const Generated& g) {
    return static_cast<std::size_t>(96 + 80 * g.variables + 12 + g.points * 4 * (4 + g.variables));
}

// Generates the input as gen.ztp, converts it and checks the output and the
// console against the reference reader; returns what the reader read.
std::optional<ReferenceStep> expect_same_as_reference(const Generated& g) {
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

    std::string refusal;
    std::optional<ReferenceStep> reference = testing::read_reference(
        std::string_view(reinterpret_cast<const char*>(input.data()), input.size()), &refusal);
    if (!reference) {
        ADD_FAILURE() << "the reference reader refuses the generated input: " << refusal;
        return std::nullopt;
    }
    // Both readers could miss points alike; the generator says how many there are.
    EXPECT_EQ(reference->point_count, g.points);
    EXPECT_EQ(reference->labels.size(), static_cast<std::size_t>(g.variables));

    const ToolResult converted = sandbox.run({"gen.ztp"});
    const Bytes output = sandbox.read_file("gen_bin.ztp");
    EXPECT_EQ(testing::check_output(*reference, 0, output), "");
    EXPECT_EQ(sandbox.files(), (Names{"gen.ztp", "gen_bin.ztp"}));
    // TIME as the reference reader computes it, shown the way "%f" shows it.
    char time_text[64];
    std::snprintf(time_text, sizeof time_text, "%f", static_cast<double>(reference->time_mean));
    expect_console(converted, {"---\n" + input_line("gen.ztp", "gen_bin.ztp") +
                                   step_report(0, time_text, static_cast<std::int32_t>(g.points)) +
                                   byte_counts(static_cast<std::int64_t>(input.size()),
                                               static_cast<std::int64_t>(output_size(g))),
                               "", 0});
    return reference;
}

TEST(DifferentialTest, SameAsTheReferenceReader) {
    // Three or more paths of 50 to 400 points each.
    const Generated cases[] = {
        {900, 1, 1, 1}, {900, 3, 1, 2}, {900, 8, 1, 3},
        {900, 1, 2, 4}, {900, 3, 2, 5}, {900, 8, 2, 6},
    };
    for (const Generated& g : cases) {
        expect_same_as_reference(g);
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

TEST(DifferentialTest, SameTimeAsTheReferencePastSixtyFiveThousandPoints) {
    const Generated g = {70000, 1, 2, 2};
    const std::optional<ReferenceStep> reference = expect_same_as_reference(g);
    ASSERT_TRUE(reference.has_value());

    // The case is only worth its time while the single-precision mean has
    // drifted here, so that TIME comes from the double sum.
    const std::size_t per_point = 3 + reference->labels.size();
    const std::size_t time_index = 3 + static_cast<std::size_t>(reference->time_label);
    float single_sum = 0.0f;
    for (std::size_t k = 0; k < static_cast<std::size_t>(reference->point_count); ++k) {
        single_sum += reference->values[k * per_point + time_index];
    }
    const float single_mean = single_sum / static_cast<float>(reference->point_count);
    EXPECT_NE(std::bit_cast<std::uint32_t>(reference->time_mean),
              std::bit_cast<std::uint32_t>(single_mean))
        << "TIME is the single-precision mean " << single_mean;
}

}  // namespace
}  // namespace zuravavere::end_to_end
