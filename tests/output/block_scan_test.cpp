// The scan of a particle file's whole blocks and an output continued at
// them: where the whole blocks end in files cut or broken in each field,
// and that a run adding to a file never leaves it shorter than it was.
#include "output/block_scan.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "common/tool_exit.h"
#include "output/binary_output.h"
#include "output/step_block.h"
#include "output/whole_blocks.h"
#include "support/particle_file_builder.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

using testing::file_bytes;
using testing::ParticleFileBuilder;
using testing::TemporaryPath;
using testing::WordOrder;

const std::vector<std::string> kLabels = {"time(ZTP)", "u"};
constexpr std::int64_t kHeader = 96 + 2 * 80;
constexpr std::int64_t kRecord = 4 * 6;

// Three blocks: steps 10, 30, 20, of 2, 0 and 1 particles.
ParticleFileBuilder three_blocks(WordOrder order) {
    ParticleFileBuilder file(order);
    file.header(kLabels)
        .block(10, 1.0f, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}})
        .block(30, 3.0f, {})
        .block(20, 2.0f, {{1, 1, 1, 1, 1}});
    return file;
}
constexpr std::int64_t kBlockEnds[] = {kHeader + 12 + 2 * kRecord, kHeader + 24 + 2 * kRecord,
                                       kHeader + 36 + 3 * kRecord};

void write_text(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

BlockScan scan_text(const std::string& bytes, std::vector<ScannedBlock>* blocks = nullptr) {
    const int fd = testing::memory_file(bytes);
    const BlockScan scan = scan_blocks(fd, [&](const ScannedBlock& block) {
        if (blocks != nullptr) {
            blocks->push_back(block);
        }
    });
    ::close(fd);
    return scan;
}

TEST(BlockScan, WholeFileInEitherOrder) {
    for (const WordOrder order : {WordOrder::little_endian, WordOrder::big_endian}) {
        const std::string bytes = three_blocks(order).text();
        std::vector<ScannedBlock> blocks;
        const BlockScan scan = scan_text(bytes, &blocks);
        EXPECT_TRUE(scan.whole_header);
        EXPECT_EQ(scan.byte_order, order == WordOrder::little_endian ? format::ByteOrder::plain
                                                                     : format::ByteOrder::swapped);
        EXPECT_EQ(scan.labels, kLabels);
        EXPECT_EQ(scan.header_size, kHeader);
        EXPECT_EQ(scan.block_count, 3);
        EXPECT_EQ(scan.first_step, 10);
        EXPECT_EQ(scan.last_step, 20);
        EXPECT_EQ(scan.greatest_step, 30);
        EXPECT_EQ(scan.whole_end, static_cast<std::int64_t>(bytes.size()));
        EXPECT_FALSE(scan.damaged());
        ASSERT_EQ(blocks.size(), 3u);
        EXPECT_EQ(blocks[1].offset, kBlockEnds[0]);
        EXPECT_EQ(blocks[1].size, 12);
        EXPECT_EQ(blocks[2].particle_count, 1);
    }
}

// Cut at every kind of place, or with a count no file holds: the whole
// blocks end before the damage, and a file without a whole header is told.
TEST(BlockScan, DamageStartsAfterTheLastWholeBlock) {
    const std::string whole = three_blocks(WordOrder::little_endian).text();
    struct Case {
        const char* what;
        std::string bytes;
        bool whole_header;
        std::int64_t whole_end;
        std::int64_t blocks;
    };
    std::string negative = whole.substr(0, kBlockEnds[1]);
    negative += ParticleFileBuilder().int32(40).real(4.0f).int32(-1).text();
    std::string too_many = whole.substr(0, kBlockEnds[1]);
    too_many += ParticleFileBuilder().int32(40).real(4.0f).int32(1000000).text();
    const std::vector<Case> cases = {
        {"cut inside the last record", whole.substr(0, whole.size() - 1), true, kBlockEnds[1], 2},
        {"cut inside a block's leading fields", whole.substr(0, kBlockEnds[0] + 5), true,
         kBlockEnds[0], 1},
        {"cut right after the header", whole.substr(0, kHeader), true, kHeader, 0},
        {"a negative particle count", negative, true, kBlockEnds[1], 2},
        {"a count beyond the file", too_many, true, kBlockEnds[1], 2},
        {"cut inside the names", whole.substr(0, kHeader - 1), false, 0, 0},
        {"cut inside the magic", whole.substr(0, 3), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BlockScan scan = scan_text(c.bytes);
        EXPECT_EQ(scan.whole_header, c.whole_header);
        EXPECT_EQ(scan.block_count, c.blocks);
        if (c.whole_header) {
            EXPECT_EQ(scan.whole_end, c.whole_end);
            EXPECT_EQ(scan.damaged(), c.whole_end < static_cast<std::int64_t>(c.bytes.size()));
        }
    }
    EXPECT_FALSE(scan_text("not a particle file").has_magic);
}

TEST(BlockScan, HeldBlocksText) {
    BlockScan scan = scan_text(three_blocks(WordOrder::little_endian).text());
    EXPECT_EQ(held_blocks_text(scan), "3 blocks (steps 10 to 20 as stored, first and last)");
    scan.block_count = 1;
    EXPECT_EQ(held_blocks_text(scan), "1 block (step 10 as stored)");
}

// The output's own scan reads through a descriptor of its own, and only the
// very file the output is.
TEST(BlockScan, OutputScannedOnlyAsTheFileItIs) {
    TemporaryPath path;
    write_text(path.path(), three_blocks(WordOrder::little_endian).text());
    ParticleFile output(path.path());
    const std::optional<BlockScan> scan = scan_output_file(path.path(), output.identity());
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->block_count, 3);
    EXPECT_FALSE(scan_output_file(path.path(), FileIdentity{output.identity().device, 1}));
}

// Blocks added after whole blocks already there: kept when committed; a
// block cut short, a failure or a stop signal leave the file as it was, never
// shorter. The first added block writes no header.
TEST(ContinuedOutput, CutBackNeverBelowWhatItHeld) {
    const std::string held = three_blocks(WordOrder::big_endian).text();
    const auto held_size = static_cast<std::int64_t>(held.size());
    TemporaryPath path;
    write_text(path.path(), held);
    const std::vector<unsigned char> held_bytes = file_bytes(path.path());
    {
        ParticleFile output(path.path());
        output.continue_at(held_size, format::ByteOrder::swapped, 2);
        ParticleStep step;
        step.label_count = 2;
        step.point_count = 0;
        {
            StepBlock block(output, step, false, "a_40.ztp");
            output.binary().put_int32(99);
            output.binary().flush();
            // Not finished: cut back out.
        }
        EXPECT_EQ(output.binary().position(), held_size);
        // A stop signal now leaves what the file held.
        cut_back_watched_output();
        EXPECT_EQ(file_bytes(path.path()), held_bytes);
        {
            StepBlock block(output, step, false, "a_40.ztp");
            block.finish(40, step);
        }
        // A block of another width is refused before any of it is written.
        ParticleStep wide = step;
        wide.label_count = 3;
        EXPECT_THROW(StepBlock(output, wide, false, "a_50.ztp"), ToolExit);
        // Destroyed without close(): only the committed block stays.
    }
    std::vector<unsigned char> expected = held_bytes;
    const ParticleFileBuilder added =
        ParticleFileBuilder(WordOrder::big_endian).block_with_time_bits(40, 0, {});
    expected.insert(expected.end(), added.text().begin(), added.text().end());
    EXPECT_EQ(file_bytes(path.path()), expected);
}

// Bytes copied from another file come after the buffered words, in order,
// and count for the position; a copy beyond the input's end fails.
TEST(ContinuedOutput, CopiedBytesFollowTheBufferedOnes) {
    TemporaryPath input_path;
    const std::string input(3 * BinaryOutput::kBufferSize / 2 + 12, 'x');
    write_text(input_path.path(), input);
    const UniqueFd input_fd = open_for_reading(input_path.path());
    TemporaryPath path;
    {
        BinaryOutput output(path.path());
        output.put_int32(7);
        output.copy_from(input_fd.get(), 4, static_cast<std::int64_t>(input.size()) - 4);
        EXPECT_EQ(output.position(), static_cast<std::int64_t>(input.size()));
        output.put_int32(8);
        EXPECT_THROW(output.copy_from(input_fd.get(), static_cast<std::int64_t>(input.size()), 4),
                     ToolExit);
    }
    TemporaryPath second;
    {
        BinaryOutput output(second.path());
        output.put_int32(7);
        output.copy_from(input_fd.get(), 4, static_cast<std::int64_t>(input.size()) - 4);
        output.put_int32(8);
        output.close();
    }
    std::vector<unsigned char> expected(input.begin(), input.end());
    expected[0] = 7;
    expected[1] = expected[2] = expected[3] = 0;
    testing::append_word(expected, 8);
    EXPECT_EQ(file_bytes(second.path()), expected);
}

}  // namespace
}  // namespace zuravavere
