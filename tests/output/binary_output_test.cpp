/*
 * Writes known values through BinaryOutput to a temporary path, closes it, and compares the file
 * byte for byte with a vector built alongside. The volume written is the main lever:
 * kWordsPastOneBuffer words exceed one buffer by 1000 words, so the buffered and the on-disk cases
 * are both reached. Blocks opened with begin_block must be committed to survive the end of their
 * scope. The last two tests provoke write and close errors and check the text, stream and status
 * of the resulting ToolExit.
 */
#include "output/binary_output.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "common/tool_exit.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

using testing::append_word;
using testing::file_bytes;
using testing::TemporaryPath;

// Enough words that the first ones have left the buffer for the file.
constexpr std::uint32_t kWordsPastOneBuffer = BinaryOutput::kBufferSize / 4 + 1000;

TEST(BinaryOutput, FixedFieldsPadOrCut) {
    TemporaryPath path;
    BinaryOutput output(path.path());
    output.put_fixed80("VIDUVOZADIV");
    output.put_fixed80(std::string(90, 'n'));
    output.put_int32(-2);
    output.put_float32(1.0f);
    // Two 80-byte fields and two 4-byte words: 80 + 80 + 4 + 4 = 168. The 90-character string
    // counts as 80 because its last ten characters are cut.
    EXPECT_EQ(output.position(), 168);
    ASSERT_NO_THROW(output.close());

    // Zero-filled first, so bytes 11 to 79 already hold the padding expected after the
    // 11-character text.
    std::vector<unsigned char> expected(160, 0);
    std::copy_n("VIDUVOZADIV", 11, expected.begin());
    std::fill(expected.begin() + 80, expected.end(), 'n');
    append_word(expected, 0xFFFFFFFEu);
    append_word(expected, 0x3F800000u);
    EXPECT_EQ(file_bytes(path.path()), expected);
}

// Block fields are patched in the buffer, on disk, or across the two.
TEST(BinaryOutput, PatchesBlockFieldsWhereverTheyNowAre) {
    // The middle start is the last word below kBufferSize, so its first field lies before that
    // boundary and the other two after it. The last start covers the final three words, ending
    // exactly at the end of the output.
    for (const std::int64_t patched_word :
         {std::int64_t{0}, std::int64_t{BinaryOutput::kBufferSize / 4 - 1},
          std::int64_t{kWordsPastOneBuffer - 3}}) {
        SCOPED_TRACE(patched_word);
        TemporaryPath path;
        std::vector<unsigned char> expected;
        {
            BinaryOutput output(path.path());
            output.require_positionable();
            for (std::uint32_t i = 0; i < kWordsPastOneBuffer; ++i) {
                output.put_int32(static_cast<std::int32_t>(i));
                append_word(expected, i);
            }
            const std::array<std::uint32_t, 3> fields = {0xAABBCCDDu, 7u, 0x01020304u};
            // The offset is in bytes, hence the factor 4.
            output.patch_block_fields(patched_word * 4, fields);
            for (std::size_t k = 0; k < fields.size(); ++k) {
                for (std::size_t b = 0; b < 4; ++b) {
                    // Lowest byte first: 0xAABBCCDD is expected as DD CC BB AA.
                    expected[static_cast<std::size_t>(patched_word) * 4 + k * 4 + b] =
                        static_cast<unsigned char>(fields[k] >> (8 * b));
                }
            }
            ASSERT_NO_THROW(output.close());
        }
        EXPECT_TRUE(file_bytes(path.path()) == expected);
    }
}

// A block that is not committed leaves nothing behind, whether its bytes were
// still buffered or already on disk; a committed one stays.
TEST(BlockCheckpoint, UncommittedBlocksAreCutBack) {
    // With 0 the dropped block is the entire output; with 100 it starts early and runs past one
    // buffer; with the last value only ten words are dropped, after a kept block that itself
    // passed the buffer size.
    for (const std::uint32_t kept_words : {0u, 100u, kWordsPastOneBuffer - 10}) {
        SCOPED_TRACE(kept_words);
        TemporaryPath path;
        std::vector<unsigned char> expected;
        {
            BinaryOutput output(path.path());
            {
                auto kept = output.begin_block();
                for (std::uint32_t i = 0; i < kept_words; ++i) {
                    output.put_int32(static_cast<std::int32_t>(i));
                    append_word(expected, i);
                }
                kept.commit();
            }
            {
                // Leaving this scope without commit() is what triggers the cut-back.
                auto dropped = output.begin_block();
                EXPECT_EQ(dropped.start(), std::int64_t{kept_words} * 4);
                for (std::uint32_t i = kept_words; i < kWordsPastOneBuffer; ++i) {
                    output.put_int32(static_cast<std::int32_t>(i));
                }
            }
            EXPECT_EQ(output.position(), std::int64_t{kept_words} * 4);
            // A word written after the cut-back must land directly behind the kept ones, which
            // shows that appending resumes at the restored position.
            output.put_int32(-1);
            append_word(expected, 0xFFFFFFFFu);
            ASSERT_NO_THROW(output.close());
        }
        EXPECT_TRUE(file_bytes(path.path()) == expected);
    }
}

// A record wider than the whole buffer still lands whole, after what came before.
TEST(BinaryOutput, AppendsARecordLargerThanTheBuffer) {
    TemporaryPath path;
    std::vector<unsigned char> expected;
    {
        BinaryOutput output(path.path(), format::ByteOrder::swapped);
        output.put_int32(7);
        append_word(expected, 0x07000000u);
        const std::size_t words = BinaryOutput::kBufferSize / 4 + 1000;
        // The caller fills the returned space itself, so store_word has to apply the byte order
        // here, while put_int32 does so on its own.
        char* at = output.append_words(words);
        for (std::size_t i = 0; i < words; ++i) {
            format::store_word(at + 4 * i, static_cast<std::uint32_t>(i), output.order());
            append_word(expected, format::reverse_bytes(static_cast<std::uint32_t>(i)));
        }
        // All bytes of -1 are equal, so the swapped order leaves it unchanged.
        output.put_int32(-1);
        append_word(expected, 0xFFFFFFFFu);
        ASSERT_NO_THROW(output.close());
    }
    EXPECT_TRUE(file_bytes(path.path()) == expected);
}

TEST(BinaryOutput, WriteFailureIsFatalAndNamesTheReason) {
    BinaryOutput output("/dev/full");
    const std::string message =
        "zuravavere: /dev/full: No space left on device\nriviro : output file write error\n";
    try {
        // The error may surface in this loop, once the buffer fills, or at the flush; both are
        // inside the try.
        for (std::uint32_t i = 0; i < kWordsPastOneBuffer; ++i) {
            output.put_int32(1);
        }
        output.flush();
        ADD_FAILURE() << "writing to a full device succeeded";
    } catch (const ToolExit& exit) {
        EXPECT_EQ(exit.text(), message);
        EXPECT_EQ(exit.stream(), ConsoleStream::standard_error);
        EXPECT_EQ(exit.status(), -1);
    }
    // Nothing more is written once a write has failed, and closing says so.
    for (std::uint32_t i = 0; i < kWordsPastOneBuffer; ++i) {
        // Outside any try: a put after the failure must not throw, even when the words exceed a
        // buffer.
        output.put_int32(2);
    }
    try {
        output.close();
        ADD_FAILURE() << "closing after a failed write succeeded";
    } catch (const ToolExit& exit) {
        EXPECT_EQ(exit.text(), message);
    }
}

// close() failing (a network file system reporting a lost write there) is a
// write error like any other, after every block was written.
TEST(BinaryOutput, FailingCloseIsAWriteError) {
    TemporaryPath path;
    BinaryOutput output(path.path());
    auto block = output.begin_block();
    output.put_int32(5);
    block.commit();
    try {
        output.close([](int fd) {
            ::close(fd);
            // Set after the real close, which could itself change errno.
            errno = EIO;
            return -1;
        });
        ADD_FAILURE() << "a failing close passed";
    } catch (const ToolExit& exit) {
        EXPECT_EQ(exit.text(), "zuravavere: " + path.path() +
                                   ": Input/output error\nriviro : output file write error\n");
        EXPECT_EQ(exit.stream(), ConsoleStream::standard_error);
        EXPECT_EQ(exit.status(), -1);
    }
    // The committed word is in the file even though close() threw.
    std::vector<unsigned char> expected;
    append_word(expected, 5);
    EXPECT_EQ(file_bytes(path.path()), expected);
}

}  // namespace
}  // namespace zuravavere
