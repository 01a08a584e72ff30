/*
 * Checks which of TIME, step number and block index is taken as the time axis of a series, and the
 * sentence that explains the choice. choose() hands the blocks to a TimeStepChoice one by one in
 * file order, because each is judged against the one before it, and asks for the result after the
 * last. The second test covers the spelling of the sources on the command line and the text of a
 * block's time step under each of them.
 */
#include "dump/vtk/time_step_choice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zuravavere::dump {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Blocks in file order as (step number, TIME).
using Blocks = std::vector<std::pair<std::int32_t, float>>;

// An empty ASKED picks the same source as an explicit time but words the note differently: the
// reason then leaves out the option, as the two cases with block 1's NaN show.
TimeSteps choose(const Blocks& blocks, std::optional<TimeStepSource> asked) {
    TimeStepChoice choice(asked);
    std::int64_t index = 0;
    for (const auto& [step, time] : blocks) {
        BlockStart block;
        // Numbered here from 0, since the notes name blocks by index. The index grows by one per
        // block, so it can always serve as the last resort.
        block.index = index++;
        block.step_number = step;
        block.time = time;
        choice.add(block);
    }
    // Asked for only once all blocks are in, since a late one can still rule a source out: with
    // steps 1, 2, 3, 1 the step numbers hold until block 3.
    return choice.result();
}

// The source asked for (TIME by default) when it increases strictly over
// the blocks, else the next in the order TIME, step, index; the note names
// the first block that rules each passed-over source out.
TEST(TimeStepChoice, TakesTheFirstSourceThatIncreasesFromTheOneAsked) {
    using enum TimeStepSource;
    struct Case {
        Blocks blocks;
        std::optional<TimeStepSource> asked;
        TimeStepSource source;
        std::string why;
    };
    const std::string time_is_nan = "block 1's TIME (nan) is not finite";
    // With no block nothing is ruled out, so the source asked for stands; a single block can fail
    // only by a TIME that is not finite. The -inf case does increase, yet is refused. The last
    // case runs from the lowest to the highest 32-bit step: their difference overflows 32 bits, so
    // steps have to be compared, not subtracted. Its equal TIMEs go unmentioned, because TIME was
    // not asked for.
    const Case cases[] = {
        {{}, std::nullopt, time, "time steps are the blocks' TIME"},
        {{}, step, step, "time steps are the step numbers (--time step)"},
        {{{5, 0.5f}}, std::nullopt, time, "time steps are the blocks' TIME"},
        {{{5, kNan}},
         std::nullopt,
         step,
         "time steps are the step numbers: block 0's TIME (nan) is not finite"},
        {{{1, 0.0f}, {2, kNan}, {3, 2.0f}},
         std::nullopt,
         step,
         "time steps are the step numbers: " + time_is_nan},
        {{{1, 0.0f}, {2, kNan}, {3, 2.0f}},
         time,
         step,
         "time steps are the step numbers, not the blocks' TIME (--time time): " + time_is_nan},
        {{{1, 0.0f}, {2, kNan}}, index, index, "time steps are the block indices (--time index)"},
        // Steps that fall back skip TIME, even when it increases.
        {{{4, 0.0f}, {4, 1.0f}},
         step,
         index,
         "time steps are the block indices, not the step numbers (--time step): "
         "block 1's step (4) is not greater than block 0's step (4)"},
        {{{-3, -kInfinity}, {-2, 0.0f}},
         std::nullopt,
         step,
         "time steps are the step numbers: block 0's TIME (-inf) is not finite"},
        // The first block against each source is named, not a later one.
        {{{9, 1.0f}, {8, 0.5f}, {7, kNan}, {2147483647, 2.0f}},
         std::nullopt,
         index,
         "time steps are the block indices: block 1's TIME (0.5) is not greater than block "
         "0's TIME (1); block 1's step (8) is not greater than block 0's step (9)"},
        {{{1, 1.0f}, {2, 2.0f}, {3, 2.0f}, {1, 9.0f}},
         std::nullopt,
         index,
         "time steps are the block indices: block 2's TIME (2) is not greater than block "
         "1's TIME (2); block 3's step (1) is not greater than block 2's step (3)"},
        {{{1, 1.0f}, {2, 2.0f}, {3, 2.0f}},
         std::nullopt,
         step,
         "time steps are the step numbers: block 2's TIME (2) is not greater than block "
         "1's TIME (2)"},
        {{{-2147483647 - 1, 0.0f}, {2147483647, 0.0f}},
         step,
         step,
         "time steps are the step numbers (--time step)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const TimeSteps steps = choose(c.blocks, c.asked);
        EXPECT_EQ(steps.source, c.source);
        // The whole sentence is compared, so its wording, the block numbers and the number format
        // are all pinned.
        EXPECT_EQ(steps.why, c.why);
    }
}

TEST(TimeStepChoice, SourcesAreSpelledAsTheCommandLineTakesThem) {
    EXPECT_EQ(parse_time_step_source("time"), TimeStepSource::time);
    EXPECT_EQ(parse_time_step_source("step"), TimeStepSource::step);
    EXPECT_EQ(parse_time_step_source("index"), TimeStepSource::index);
    // Only the exact lower-case words count: no other case, plural, abbreviation or trailing
    // space. Anything else gives an empty optional, not the default source.
    for (const char* text : {"", "TIME", "steps", "indices", "time ", "t"}) {
        EXPECT_EQ(parse_time_step_source(text), std::nullopt) << text;
    }
    BlockStart block;
    block.index = 4;
    block.step_number = -20;
    // The smallest positive float. Printed as a double it would read about 1.4e-45; the expected
    // text is the shortest that reads back to the same float.
    block.time = 1e-45f;
    EXPECT_EQ(time_step_text(block, TimeStepSource::time), "1e-45");
    EXPECT_EQ(time_step_text(block, TimeStepSource::step), "-20");
    EXPECT_EQ(time_step_text(block, TimeStepSource::index), "4");
}

}  // namespace
}  // namespace zuravavere::dump
