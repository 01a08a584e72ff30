/*
 * Builds particle files in memory, reads them back through ParticleFileReader and compares what
 * arrives with what was put in. ParticleFileBuilder makes the bytes, OpenSource offers them as a
 * regular file or a pipe, and the reader takes the descriptor and parses the header in its
 * constructor. After that next_block moves to a block and next_records hands out its records in
 * runs until a run is empty; read_blocks wraps that loop and decodes the words. The tests cover
 * both byte orders, faults with their offsets, records cut by buffer refills, skipped blocks and
 * the largest number of variables. An OpenSource must outlive the reader that uses its descriptor.
 */
#include "dump/file/particle_file_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "dump/file/particle_file_error.h"
#include "support/particle_file_builder.h"
#include "support/test_files.h"

namespace zuravavere::dump {
namespace {

using format::ByteOrder;
using testing::memory_file;
using testing::ParticleFileBuilder;
using testing::WordOrder;

// A regular file, whose size the reader knows at once, or a pipe, which only
// tells where it ends by ending.
enum class Source { regular_file, pipe };

// Owns one descriptor and closes it when destroyed. Copying is deleted because two owners would
// close the same number twice, the second time perhaps hitting a descriptor opened since.
class OpenSource {
  public:
    OpenSource(const std::string& bytes, Source source) {
        if (source == Source::regular_file) {
            fd_ = memory_file(bytes);
            return;
        }
        // The whole text is written before anyone reads, so it has to fit in the pipe's buffer: a
        // larger write would block for good. The size is therefore tested first, before a pipe is
        // even made.
        int ends[2];
        // Fixtures read through a pipe stay below its 64 KiB capacity.
        if (bytes.size() > 65536 || ::pipe(ends) != 0 ||
            ::write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            throw std::runtime_error("cannot fill a pipe");
        }
        ::close(ends[1]);
        // Only the read end is kept. With the write end closed, a read past the last byte reports
        // the end of the file instead of waiting for more.
        fd_ = ends[0];
    }
    ~OpenSource() { ::close(fd_); }
    OpenSource(const OpenSource&) = delete;
    OpenSource& operator=(const OpenSource&) = delete;
    int fd() const noexcept { return fd_; }

  private:
    int fd_ = -1;
};

const char* source_name(Source source) {
    return source == Source::regular_file ? "regular file" : "pipe";
}

// Reinterprets the word's bits instead of converting its value, so that negative zero and very
// small numbers come through unchanged.
float load_real(const char* field, ByteOrder order) {
    return std::bit_cast<float>(format::load_word(field, order));
}

// The cast keeps the bit pattern as two's complement: the word 0xFFFFFFFE becomes -2.
std::int32_t load_int(const char* field, ByteOrder order) {
    return static_cast<std::int32_t>(format::load_word(field, order));
}

// A block as the reader delivered it, records decoded.
struct ReadBlock {
    BlockStart start;
    // The first word of each record, in step with rows: numbers[i] and rows[i] come from the same
    // record.
    std::vector<std::int32_t> numbers;
    std::vector<std::vector<float>> rows;  // x, y, z, then the values
};

// Reads from the reader's present place to the end of the file and copies everything out, so the
// result does not depend on the reader's buffer. Faults are not caught here; a ParticleFileError
// passes through to the caller.
std::vector<ReadBlock> read_blocks(ParticleFileReader& reader) {
    // Four words (the particle's number, x, y and z) and one for each variable, hence 6 words or
    // 24 bytes with two variables.
    const auto words =
        static_cast<std::size_t>(format::record_words(reader.header().label_count()));
    const ByteOrder order = reader.header().byte_order;
    std::vector<ReadBlock> blocks;
    BlockStart start;
    while (reader.next_block(start)) {
        ReadBlock block{start, {}, {}};
        // One block may take several runs, and a run of count 0 ends it. A block without particles
        // gives such a run at once and keeps empty lists.
        for (RecordRun run = reader.next_records(); run.count > 0; run = reader.next_records()) {
            for (std::int64_t r = 0; r < run.count; ++r) {
                // Records lie end to end within a run; with 6 words each, record 2 starts 48 bytes
                // in.
                const char* record = run.data + static_cast<std::size_t>(r) * words * 4;
                block.numbers.push_back(load_int(record, order));
                std::vector<float> row;
                // Starts at 1 because word 0 is the particle's number, an integer that has been
                // stored already.
                for (std::size_t w = 1; w < words; ++w) {
                    row.push_back(load_real(record + 4 * w, order));
                }
                block.rows.push_back(row);
            }
        }
        blocks.push_back(block);
    }
    return blocks;
}

TEST(ParticleFileReader, ReadsHeaderBlocksAndRecordsInEitherOrder) {
    const std::string long_name(80, 'L');
    // Negative zero, a huge negative value and 1e-40f, which is below the smallest normal float,
    // would show any loss in swapping or copying the words.
    const std::vector<std::vector<float>> rows = {{1.5f, -2.0f, 3.25f, 0.5f, -1e30f},
                                                  {-0.0f, 7.0f, 8.0f, 9.0f, 1e-40f}};
    for (const auto& [word_order, byte_order] :
         {std::pair{WordOrder::little_endian, ByteOrder::plain},
          std::pair{WordOrder::big_endian, ByteOrder::swapped}}) {
        SCOPED_TRACE(byte_order == ByteOrder::plain ? "plain" : "swapped");
        ParticleFileBuilder file(word_order);
        // A name of 80 bytes has no zero byte; one stops at its first zero byte.
        file.header({long_name, std::string("u\0hidden", 8)});
        // The second block has no records, so the reader must deliver an empty block and not take
        // it for the end of the file. The negative step number checks that the word is read as
        // signed.
        file.block(-12, 2.5f, rows).block(40, 0.0f, {});

        OpenSource source(file.text(), Source::regular_file);
        ParticleFileReader reader(source.fd());
        const ParticleFileHeader& header = reader.header();
        EXPECT_EQ(header.byte_order, byte_order);
        EXPECT_EQ(header.format_name, "VIDUVOZADIV");
        EXPECT_EQ(header.major_version, 1);
        EXPECT_EQ(header.minor_version, 1);
        EXPECT_EQ(header.labels, (std::vector<std::string>{long_name, "u"}));
        EXPECT_EQ(reader.record_size(), 24);

        const std::vector<ReadBlock> blocks = read_blocks(reader);
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[0].start.index, 0);
        // The header takes 96 bytes (4 of magic, 80 of format name, three 4-byte integers) and
        // each variable name 80, so the first block starts at 96 + 2 * 80 = 256.
        EXPECT_EQ(blocks[0].start.offset, 256);
        EXPECT_EQ(blocks[0].start.step_number, -12);
        EXPECT_EQ(blocks[0].start.time, 2.5f);
        EXPECT_EQ(blocks[0].start.particle_count, 2);
        EXPECT_EQ(blocks[0].numbers, (std::vector<std::int32_t>{1, 2}));
        ASSERT_EQ(blocks[0].rows.size(), 2u);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                // Compared as bits because == on floats takes -0.0f and 0.0f for equal and would
                // miss a lost sign.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(blocks[0].rows[r][c]),
                          std::bit_cast<std::uint32_t>(rows[r][c]))
                    << "record " << r << " column " << c;
            }
        }
        EXPECT_EQ(blocks[1].start.index, 1);
        // The first block's 12 leading bytes (step number, TIME, particle count) and its two
        // records of 24 bytes each.
        EXPECT_EQ(blocks[1].start.offset, 256 + 12 + 48);
        EXPECT_EQ(blocks[1].start.step_number, 40);
        EXPECT_EQ(blocks[1].start.particle_count, 0);
        EXPECT_TRUE(blocks[1].rows.empty());
        EXPECT_EQ(reader.position(), static_cast<std::int64_t>(file.size()));
    }
}

TEST(ParticleFileReader, HeaderOfNoVariablesAndNoBlocks) {
    ParticleFileBuilder file;
    file.header({});
    OpenSource source(file.text(), Source::pipe);
    ParticleFileReader reader(source.fd());
    EXPECT_TRUE(reader.header().labels.empty());
    EXPECT_EQ(reader.record_size(), 16);
    BlockStart block;
    // The end of the file exactly where a block would start is a normal end, not a truncation;
    // here it follows the header directly.
    EXPECT_FALSE(reader.next_block(block));
    EXPECT_EQ(reader.position(), 96);
}

// Every fault the reader reports, from a regular file and from a pipe alike.
TEST(ParticleFileReader, NamesTheFaultAndTheOffsetOfItsField) {
    ParticleFileBuilder two_names;
    two_names.header({"time", "u"});  // 256 bytes
    const std::string header = two_names.text();
    // A copy of the builder goes on from the same bytes, so the offsets worked out for the shared
    // header hold in every case made from it.
    ParticleFileBuilder one_block = two_names;
    one_block.block(1, 0.5f, {{1, 2, 3, 4, 5}});  // ends at 256 + 12 + 24 = 292
    const std::string whole = one_block.text();

    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
        // Where the faulty field starts, not where the bytes run out: a file cut at 86 bytes
        // breaks off inside the major version, and the offset is 84.
        std::int64_t offset;
    };
    // The cut cases follow the layout from front to back: format name at 4, major version at 84,
    // minor version at 88, variable count at 92, names from 96 on. Too few records are blamed on
    // the count that announced them: for block 1, which starts at 292, that is 292 + 8 = 300.
    const Case cases[] = {
        {"empty", "", "not a binary particle file (empty)", 0},
        {"three bytes", "\x03\x02\x01", "not a binary particle file (3 bytes)", 0},
        {"text", "VIDUVOZADIV 1 0\n", "not a binary particle file (bad magic)", 0},
        {"magic of another order", std::string("\x00\x02\x01\x03", 4),
         "not a binary particle file (bad magic)", 0},
        {"in the format name", header.substr(0, 50), "truncated: the format name is cut short", 4},
        {"in the major version", header.substr(0, 86), "truncated: the major version is cut short",
         84},
        {"before the minor version", header.substr(0, 88),
         "truncated: the minor version is cut short", 88},
        {"in the variable count", header.substr(0, 95),
         "truncated: the variable count is cut short", 92},
        {"in the second name", header.substr(0, 250),
         "truncated: variable name 2 of 2 is cut short", 176},
        {"negative variable count",
         ParticleFileBuilder()
             .word(0x00010203)
             .text80("VIDUVOZADIV")
             .int32(1)
             .int32(1)
             .int32(-3)
             .text(),
         "negative variable count (-3)", 92},
        // Refused by the count alone, before any name is looked for.
        {"a variable count past the most a file holds",
         ParticleFileBuilder()
             .word(0x00010203)
             .text80("VIDUVOZADIV")
             .int32(1)
             .int32(1)
             .int32(2147483647)
             .text(),
         "too many variables (2147483647, at most 65536)", 92},
        {"in a step number", whole + std::string("\x07\x00", 2),
         "truncated: block 1's step number is cut short", 292},
        {"in a TIME", header + std::string(6, '\0'), "truncated: block 0's TIME is cut short", 260},
        {"in a particle count", header + std::string(11, '\0'),
         "truncated: block 0's particle count is cut short", 264},
        {"negative particle count",
         ParticleFileBuilder(two_names).int32(1).real(0).int32(-2).text(),
         "block 0 has a negative particle count (-2)", 264},
        {"in a record", whole.substr(0, whole.size() - 1),
         "block 0 announces 1 particles, more than the file holds", 264},
        {"more records announced than held",
         ParticleFileBuilder(one_block)
             .int32(2)
             .real(0)
             .int32(3)
             .int32(1)
             .real(0)
             .real(0)
             .real(0)
             .real(0)
             .real(0)
             .text(),
         "block 1 announces 3 particles, more than the file holds", 300},
    };
    for (const Case& c : cases) {
        // A regular file's size can show at once that a count is too large, while a pipe shows it
        // only by ending early. Message and offset must be the same either way.
        for (const Source source_kind : {Source::regular_file, Source::pipe}) {
            SCOPED_TRACE(std::string(c.what) + ", " + source_name(source_kind));
            OpenSource source(c.bytes, source_kind);
            // Header faults come out of the constructor and block faults out of read_blocks, so
            // both calls stand inside the try.
            try {
                ParticleFileReader reader(source.fd());
                read_blocks(reader);
                ADD_FAILURE() << "read without a fault";
            } catch (const ParticleFileError& error) {
                EXPECT_EQ(std::string(error.what()), c.message);
                EXPECT_EQ(error.offset(), c.offset);
            }
        }
    }
}

// 28-byte records do not divide the buffer, so records and leading fields
// straddle its refills; blocks that are skipped rather than read must leave
// the reader at the next block, by seeking or by reading through.
TEST(ParticleFileReader, RecordsStraddlingRefillsAndSkippedBlocks) {
    // A long block, an empty one, another long one and one of three records, so that skipping
    // meets blocks larger than the buffer, blocks with nothing to skip and one that may already be
    // buffered whole.
    constexpr std::int32_t kCounts[] = {50'000, 0, 90'001, 3};
    ParticleFileBuilder file;
    file.header({"a", "b", "c"});
    for (std::int32_t b = 0; b < 4; ++b) {
        std::vector<std::vector<float>> rows;
        for (std::int32_t i = 0; i < kCounts[b]; ++i) {
            // The factor of a million exceeds every count, so no two records share a value and one
            // read from the wrong place shows up. The largest value, 3000002, and the same plus
            // 0.25 are still exact in a float, which allows plain equality below.
            const auto value = static_cast<float>(b * 1'000'000 + i);
            rows.push_back({value, -value, 0.5f, value + 0.25f, 1.0f, 2.0f});
        }
        file.block(100 + b, static_cast<float>(b), rows);
    }
    // Guards the test itself: if the buffer grew until the file fitted in a few fills, the refills
    // this test is about would hardly occur.
    ASSERT_GT(file.size(), 3 * ParticleFileReader::kBufferSize);

    {
        SCOPED_TRACE("every record read");
        OpenSource source(file.text(), Source::regular_file);
        ParticleFileReader reader(source.fd());
        const std::vector<ReadBlock> blocks = read_blocks(reader);
        ASSERT_EQ(blocks.size(), 4u);
        for (std::size_t b = 0; b < 4; ++b) {
            // Must hold before the loop below, which indexes numbers and rows by position; ASSERT
            // also stops at the first wrong record instead of reporting thousands.
            ASSERT_EQ(blocks[b].rows.size(), static_cast<std::size_t>(kCounts[b]));
            EXPECT_EQ(blocks[b].start.step_number, 100 + static_cast<std::int32_t>(b));
            for (std::size_t i = 0; i < blocks[b].rows.size(); ++i) {
                const auto value = static_cast<float>(b * 1'000'000 + i);
                const std::vector<float> expected = {value,         -value, 0.5f,
                                                     value + 0.25f, 1.0f,   2.0f};
                // The builder numbers the records of each block from 1, while i counts from 0.
                ASSERT_EQ(blocks[b].numbers[i], static_cast<std::int32_t>(i + 1));
                ASSERT_EQ(blocks[b].rows[i], expected) << "block " << b << " record " << i;
            }
        }
    }

    // Skipped from the block's start or after one run: the reader seeks past
    // what is left, whether or not part of it is already in the buffer.
    for (const bool read_one_run_first : {false, true}) {
        SCOPED_TRACE(read_one_run_first ? "one run read, the rest skipped" : "all skipped");
        OpenSource source(file.text(), Source::regular_file);
        ParticleFileReader reader(source.fd());
        std::vector<std::int32_t> steps;
        BlockStart block;
        while (reader.next_block(block)) {
            steps.push_back(block.step_number);
            if (read_one_run_first) {
                // The run is dropped on purpose: it only moves the reader into the block, so that
                // next_block has to skip the rest from somewhere in the middle.
                reader.next_records();
            }
        }
        // A skip that is off by even one word would read record data as a block's leading fields,
        // and these step numbers would not come out.
        EXPECT_EQ(steps, (std::vector<std::int32_t>{100, 101, 102, 103}));
        EXPECT_EQ(reader.position(), static_cast<std::int64_t>(file.size()));
    }
}

// Skipping through a pipe, where seeking is impossible.
TEST(ParticleFileReader, SkipsBlocksOfAPipeByReading) {
    ParticleFileBuilder file;
    file.header({"u"});
    // A thousand records of 20 bytes; with the header and the second block the text is 20,220
    // bytes, within what OpenSource puts in a pipe.
    file.block(1, 0.0f, std::vector<std::vector<float>>(1000, {1, 2, 3, 4}));
    file.block(2, 0.0f, {{5, 6, 7, 8}});
    OpenSource source(file.text(), Source::pipe);
    ParticleFileReader reader(source.fd());
    BlockStart block;
    ASSERT_TRUE(reader.next_block(block));
    // Called with none of the first block's records taken, so the reader must pass over all 20,000
    // bytes by itself.
    ASSERT_TRUE(reader.next_block(block));
    EXPECT_EQ(block.step_number, 2);
    const RecordRun run = reader.next_records();
    ASSERT_EQ(run.count, 1);
    // The value of "u" follows the number, x, y and z, four words of 4 bytes, and so lies at byte
    // 16.
    EXPECT_EQ(load_real(run.data + 16, ByteOrder::plain), 8.0f);
    EXPECT_FALSE(reader.next_block(block));
}

// The most variables a file holds: a record of 65,536 values is read whole;
// one more variable is refused at the count even where the file holds every
// name and a block.
TEST(ParticleFileReader, VariableCountAtAndPastTheMostAFileHolds) {
    for (const std::int32_t count : {65536, 65537}) {
        SCOPED_TRACE(count);
        const auto labels = static_cast<std::size_t>(count);
        ParticleFileBuilder file;
        file.header(std::vector<std::string>(labels, "v"));
        // Three coordinates and one value for each variable; the builder adds the particle's
        // number itself. The last value differs from the rest, so reading a neighbouring word in
        // its place would be noticed.
        std::vector<float> first(labels + 3, 1.0f);
        std::vector<float> second(labels + 3, 2.0f);
        first.back() = -1.0f;
        second.back() = -2.0f;
        file.block(7, 0.0f, {first, second});
        OpenSource source(file.text(), Source::regular_file);
        if (count > 65536) {
            try {
                // The constructor alone must throw, since it reads the variable count; no block is
                // asked for.
                ParticleFileReader reader(source.fd());
                ADD_FAILURE() << "read without a fault";
            } catch (const ParticleFileError& error) {
                EXPECT_EQ(std::string(error.what()), "too many variables (65537, at most 65536)");
                EXPECT_EQ(error.offset(), 92);
            }
            continue;
        }
        ParticleFileReader reader(source.fd());
        EXPECT_EQ(reader.header().label_count(), count);
        // 4 * (4 + 65536) = 262,160 bytes for one record.
        EXPECT_EQ(reader.record_size(), 4 * (4 + std::int64_t{count}));
        BlockStart block;
        ASSERT_TRUE(reader.next_block(block));
        std::vector<float> first_values;
        std::vector<float> last_values;
        for (RecordRun run = reader.next_records(); run.count > 0; run = reader.next_records()) {
            for (std::int64_t r = 0; r < run.count; ++r) {
                const char* record = run.data + r * reader.record_size();
                // Only the two ends of a record are checked: x, at byte 4 behind the number, and
                // the last value, in the final 4 bytes. Both are right only if the record lies in
                // one piece in memory.
                first_values.push_back(load_real(record + 4, ByteOrder::plain));
                last_values.push_back(
                    load_real(record + reader.record_size() - 4, ByteOrder::plain));
            }
        }
        EXPECT_EQ(first_values, (std::vector<float>{1.0f, 2.0f}));
        EXPECT_EQ(last_values, (std::vector<float>{-1.0f, -2.0f}));
        EXPECT_FALSE(reader.next_block(block));
    }
}

}  // namespace
}  // namespace zuravavere::dump
