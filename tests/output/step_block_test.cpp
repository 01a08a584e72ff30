/*
 * Checks how step blocks share one output file: a finished block stays, an abandoned one is taken
 * back, and one of another width is refused. A block is started on the file, its records go
 * straight to the file's binary output, and finish() then completes it. The resulting bytes are
 * compared with a file put together independently by the builder.
 */
#include "output/step_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/tool_exit.h"
#include "support/particle_file_builder.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

using testing::file_bytes;
using testing::ParticleFileBuilder;
using testing::TemporaryPath;

using Rows = std::vector<std::vector<float>>;

// Takes both counts from the container sizes, so they cannot disagree with the data; the row
// values themselves are not stored in the step.
ParticleStep step_of(const std::vector<std::string>& labels, const Rows& rows, float time) {
    ParticleStep step;
    step.label_count = static_cast<std::int32_t>(labels.size());
    step.labels = labels;
    step.point_count = static_cast<std::int32_t>(rows.size());
    step.time_mean = time;
    return step;
}

// Numbering restarts at 1 on every call, as each call writes the records of one block.
void write_records(BinaryOutput& output, const Rows& rows) {
    std::int32_t number = 1;
    for (const std::vector<float>& row : rows) {
        output.put_int32(number++);
        for (const float value : row) {
            output.put_float32(value);
        }
    }
}

const std::vector<std::string> kLabels = {"time(ZTP)", "u"};
const Rows kRows = {{1, 2, 3, 0.5f, 10}, {4, 5, 6, 1.5f, 20}};

std::vector<std::uint8_t> header_and_block_7() {
    return ParticleFileBuilder().header(kLabels).block(7, 1.0f, kRows).bytes();
}

// An input that fails after its block was started leaves nothing of itself,
// the file header of a first input included.
TEST(StepBlock, OnlyFinishedBlocksStay) {
    const ParticleStep step = step_of(kLabels, kRows, 1.0f);
    for (const bool first_finished : {false, true}) {
        SCOPED_TRACE(first_finished);
        TemporaryPath path;
        ParticleFile file(path.path());
        if (first_finished) {
            StepBlock block(file, step, true, "a.ztp");
            write_records(file.binary(), kRows);
            block.finish(7, step);
        }
        {
            // Leaves scope without finish(), and before close(), so the file is closed with the
            // block already gone.
            StepBlock unfinished(file, step, !first_finished, "b.ztp");
            write_records(file.binary(), kRows);
        }
        ASSERT_NO_THROW(file.close());
        EXPECT_EQ(file_bytes(path.path()),
                  first_finished ? header_and_block_7() : std::vector<std::uint8_t>{});
    }
}

TEST(StepBlock, LaterInputOfAnotherWidthIsRefused) {
    TemporaryPath path;
    ParticleFile file(path.path());
    const ParticleStep step = step_of(kLabels, kRows, 1.0f);
    StepBlock block(file, step, true, "a.ztp");
    write_records(file.binary(), kRows);
    block.finish(7, step);
    try {
        // One label against the first block's two; the constructor must throw before any record is
        // written.
        StepBlock narrower(file, step_of({"time(ZTP)"}, {}, 0.0f), false, "b.ztp");
        ADD_FAILURE() << "a block of another width was started";
    } catch (const ToolExit& exit) {
        EXPECT_EQ(exit.text(), "Error: b.ztp: has 1 variables, the first input has 2\n");
        EXPECT_EQ(exit.status(), 1);
        EXPECT_EQ(exit.stream(), ConsoleStream::standard_output);
    }
    ASSERT_NO_THROW(file.close());
    EXPECT_EQ(file_bytes(path.path()), header_and_block_7());
}

}  // namespace
}  // namespace zuravavere
