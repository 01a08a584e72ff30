/*
 * Checks how a wanted step number is resolved to the one block that holds it, and how two such
 * results make a range of blocks. The helper lookup() feeds made-up step numbers to a StepLookup
 * in file order, and refusal() turns the ToolExit of a failed resolution into text that can be
 * compared. The first test runs a table of single steps through only_holder(), the second runs
 * pairs through step_blocks(). Blocks are numbered from 0, in results and messages alike.
 */
#include "dump/file/step_lookup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/tool_exit.h"

namespace zuravavere::dump {
namespace {

// A lookup of STEP told blocks of STEPS, in file order.
StepLookup lookup(std::int64_t step, const std::vector<std::int32_t>& steps) {
    StepLookup found(step);
    // The index is the position in STEPS, so with {100, 200, 300} step 200 is found in block 1.
    std::int64_t index = 0;
    for (const std::int32_t number : steps) {
        BlockStart block;
        block.index = index++;
        block.step_number = number;
        found.add(block);
    }
    return found;
}

// The message a lookup ends the run with, status 1; "" when it finds one block.
std::string refusal(const std::function<void()>& resolve) {
    // Only ToolExit is caught: another exception goes on to GoogleTest and fails the test. The two
    // expectations are not fatal, so the text is still returned and compared.
    try {
        resolve();
    } catch (const ToolExit& exit) {
        EXPECT_EQ(exit.status(), 1);
        EXPECT_EQ(exit.stream(), ConsoleStream::standard_error);
        return exit.text();
    }
    return "";
}

TEST(StepLookup, OneBlockHoldsTheStepOrTheMessageNamesTheBlocks) {
    struct Case {
        std::int64_t step;
        std::vector<std::int32_t> steps;
        std::optional<std::int64_t> block;
        std::string message;  // after "zuravavere-dump: f.ztp: "
    };
    // A message names up to four holders. With {5, 1, 5, 5, 5, 5, 5}, step 5 has six holders: 0,
    // 2, 3 and 4 are named and blocks 5 and 6 become "2 more".
    const Case cases[] = {
        {200, {100, 200, 300}, 1, ""},
        {-7, {3, -7}, 1, ""},
        {400,
         {100, 200, 300},
         std::nullopt,
         "no block holds step 400: the file holds 3 blocks, of steps 100 to 300"},
        {0, {}, std::nullopt, "no block holds step 0: the file holds 0 blocks"},
        {1, {5}, std::nullopt, "no block holds step 1: the file holds 1 block, of step 5"},
        {1, {5, 5}, std::nullopt, "no block holds step 1: the file holds 2 blocks, all of step 5"},
        // Not sorted: the smallest and largest steps, wherever they are.
        {4,
         {30, -2, 10},
         std::nullopt,
         "no block holds step 4: the file holds 3 blocks, of steps -2 to 30"},
        {400, {100, 400, 200, 400}, std::nullopt, "step 400 is held by blocks 1 and 3"},
        {5, {5, 5, 1, 5}, std::nullopt, "step 5 is held by blocks 0, 1 and 3"},
        {5, {5, 5, 5, 5}, std::nullopt, "step 5 is held by blocks 0, 1, 2 and 3"},
        {5, {5, 1, 5, 5, 5, 5, 5}, std::nullopt, "step 5 is held by blocks 0, 2, 3, 4 and 2 more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.steps) + " step " + std::to_string(c.step));
        const StepLookup found = lookup(c.step, c.steps);
        // Stays -1 when only_holder() throws, since the assignment is then not reached.
        std::int64_t block = -1;
        const std::string message = refusal([&] { block = found.only_holder("f.ztp"); });
        EXPECT_EQ(message, c.message.empty() ? "" : "zuravavere-dump: f.ztp: " + c.message + "\n");
        if (c.block) {
            EXPECT_EQ(block, *c.block);
        }
        // A step held several times still has a first holder. Those refusals start with "step" and
        // the ones for a missing step with "no block", so the message's start tells the two apart.
        EXPECT_EQ(found.first_holder().has_value(),
                  c.block.has_value() || c.message.starts_with("step"));
    }
}

// A range by step runs from the one block of its first step to the one of
// its last, which must not come before it; each step is checked first.
TEST(StepLookup, ARangeOfStepsRunsForwardBetweenTwoBlocksHeldOnce) {
    // Step 300 is block 0, step 100 is block 1, and step 200 is held twice, by blocks 2 and 3.
    const std::vector<std::int32_t> steps = {300, 100, 200, 200};
    const auto range = [&](std::int64_t first, std::int64_t last) {
        const StepLookup first_lookup = lookup(first, steps);
        const StepLookup last_lookup = lookup(last, steps);
        std::pair<std::int64_t, std::int64_t> blocks{-1, -1};
        const std::string message =
            refusal([&] { blocks = step_blocks("f.ztp", first_lookup, last_lookup); });
        return std::pair{blocks, message};
    };
    // Order is judged by block and not by step number: 300 to 100 falls in steps but runs forward
    // from block 0 to block 1.
    EXPECT_EQ(range(300, 100),
              std::pair(std::pair<std::int64_t, std::int64_t>{0, 1}, std::string()));
    EXPECT_EQ(range(100, 100).first, (std::pair<std::int64_t, std::int64_t>{1, 1}));
    EXPECT_EQ(range(100, 300).second,
              "zuravavere-dump: f.ztp: step=100-300 runs backwards: step 100 is block 1, step "
              "300 is block 0\n");
    EXPECT_EQ(range(300, 200).second,
              "zuravavere-dump: f.ztp: step 200 is held by blocks 2 and 3\n");
    // Both ends are bad here, 7 missing and 200 held twice; the message is about the first.
    EXPECT_EQ(range(7, 200).second,
              "zuravavere-dump: f.ztp: no block holds step 7: the file holds 4 blocks, of steps "
              "100 to 300\n");
}

}  // namespace
}  // namespace zuravavere::dump
