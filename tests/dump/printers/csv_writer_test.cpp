/*
 * Checks the CSV output byte for byte by letting CsvWriter write to a MemoryConsole. A writer
 * takes a heading, then runs of records, each preceded by start_block when a range of blocks is
 * written. Text stays in the writer's buffer until a flush: flush sends all of it, flush_kept only
 * what came before the last keep(). The last test reads a long output back to prove that the
 * numbers lose nothing.
 */
#include "dump/printers/csv_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "report/memory_console.h"
#include "support/particle_file_builder.h"

namespace zuravavere::dump {
namespace {

using format::ByteOrder;
using testing::ParticleFileBuilder;
using testing::WordOrder;

TEST(CsvField, QuotedOnlyWhenItHoldsASeparatorQuoteOrLineEnd) {
    // Quotes inside a quoted field are doubled, so a lone quote becomes four characters. Blanks
    // and semicolons need no quoting.
    const std::pair<std::string, std::string> cases[] = {
        {"temperature", "temperature"},
        {"time(ZTP)", "time(ZTP)"},
        {"", ""},
        {"with space", "with space"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"cr\r", "\"cr\r\""},
        {"semi;colon", "semi;colon"},
    };
    for (const auto& [text, field] : cases) {
        EXPECT_EQ(csv_field(text), field) << text;
    }
}

TEST(CsvWriter, HeadingAndRowsEndInCrLfWithShortestRoundTripNumbers) {
    ParticleFileBuilder records(WordOrder::big_endian);
    // Reals chosen for their edges: a negative zero keeps its sign, 0.1f takes the fewest digits
    // that read back to the same float, and the second record holds the smallest subnormal and the
    // largest finite float.
    records.int32(1).real(0.1f).real(-0.0f).real(16777216.0f).real(1.0f / 3.0f);
    records.int32(-7).real(1e-45f).real(3.4028235e38f).real(-1.17549435e-38f).real(100.0f);
    MemoryConsole output;
    CsvWriter writer(output.file(), 1, ByteOrder::swapped);

    writer.write_heading({"a,b"});
    writer.write_records({records.text().data(), 2});
    writer.flush();

    EXPECT_EQ(output.text(),
              "particle,x,y,z,\"a,b\"\r\n"
              "1,0.1,-0,16777216,0.33333334\r\n"
              "-7,1e-45,3.4028235e+38,-1.1754944e-38,100\r\n");
}

// After a fault only what keep() marked goes out: a range's heading and its
// whole blocks, never part of a block; a single block's heading goes out
// with its rows or not at all.
TEST(CsvWriter, AfterAFaultOnlyKeptRowsGoOut) {
    ParticleFileBuilder records;
    records.int32(1).real(1.0f).real(2.0f).real(3.0f);
    records.int32(2).real(4.0f).real(5.0f).real(6.0f);
    const RecordRun first{records.text().data(), 1};
    // Without values a record is four words, so the second starts at byte 16.
    const RecordRun second{records.text().data() + 16, 1};
    // The index keeps its default, which the expected row shows as 0.
    BlockStart block;
    block.step_number = 10;
    block.time = 0.5f;
    const std::string range_heading = "block,step,time,particle,x,y,z\r\n";
    const std::string row_one = "0,10,0.5,1,1,2,3\r\n";

    {
        SCOPED_TRACE("a range: heading kept, then one whole block, then part of one");
        MemoryConsole output;
        // The last argument makes this a range: heading and rows then begin with the block's
        // index, step and time.
        CsvWriter writer(output.file(), 0, ByteOrder::plain, true);
        writer.write_heading({});
        writer.keep();
        writer.start_block(block);
        writer.write_records(first);
        // Marked only once the block's rows are complete; a keep() between the rows of a block
        // would let part of it out after a fault.
        writer.keep();
        BlockStart next = block;
        next.index = 1;
        writer.start_block(next);
        writer.write_records(second);
        EXPECT_EQ(output.text(), "") << "nothing goes out before a flush";
        // The second block was written after the last keep(), so its row is dropped.
        writer.flush_kept();
        EXPECT_EQ(output.text(), range_heading + row_one);
    }
    {
        SCOPED_TRACE("a range: a fault in its first block leaves the heading");
        MemoryConsole output;
        CsvWriter writer(output.file(), 0, ByteOrder::plain, true);
        writer.write_heading({});
        writer.keep();
        writer.start_block(block);
        writer.write_records(first);
        writer.flush_kept();
        EXPECT_EQ(output.text(), range_heading);
    }
    {
        SCOPED_TRACE("a single block, not kept: nothing, not even the heading");
        MemoryConsole output;
        CsvWriter writer(output.file(), 0, ByteOrder::plain);
        writer.write_heading({});
        writer.write_records(first);
        // Without any keep() there is nothing to send, which leaves an empty output instead of a
        // heading without rows.
        writer.flush_kept();
        EXPECT_EQ(output.text(), "");
    }
    {
        SCOPED_TRACE("a single block, flushed whole");
        MemoryConsole output;
        CsvWriter writer(output.file(), 0, ByteOrder::plain);
        writer.write_heading({});
        writer.write_records(first);
        writer.keep();
        writer.flush();
        EXPECT_EQ(output.text(), "particle,x,y,z\r\n1,1,2,3\r\n");
    }
}

// The heading shows each name as the dump does (shown_variable_name), then
// quotes it where CSV needs: a line end is an escape by then.
TEST(CsvWriter, HeadingShowsTheNamesAndQuotesThemWhereNeeded) {
    MemoryConsole output;
    CsvWriter writer(output.file(), 4, ByteOrder::plain, true);

    // The blanks at the end go before quoting is decided: the first name needs no quotes, and the
    // second is quoted for its comma alone.
    writer.write_heading({"caf\xE9  ", "a, b ", "two\nlines", "say \"hi\""});
    writer.flush();

    EXPECT_EQ(output.text(),
              "block,step,time,particle,x,y,z,caf\\xE9,\"a, b\",two\\x0Alines,"
              "\"say \"\"hi\"\"\"\r\n");
}

// Rows past several buffers' worth, each field read back with strtof: the
// very bits of the record, for reals of every exponent.
TEST(CsvWriter, EveryRealReadsBackToItsBits) {
    constexpr std::int32_t kRecords = 60'000;
    constexpr int kLabels = 3;
    std::vector<std::uint32_t> bits;
    ParticleFileBuilder records;
    std::uint32_t state = 12345;
    for (std::int32_t r = 1; r <= kRecords; ++r) {
        records.int32(r);
        for (int w = 0; w < 3 + kLabels; ++w) {
            // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same bit
            // patterns on each run.
            state = state * 1664525u + 1013904223u;
            std::uint32_t word = state;
            // An exponent of all ones means infinity or NaN. Flipping its lowest bit makes the
            // number finite and leaves sign and fraction alone: 0x7FC00000 becomes 0x7F400000.
            if ((word & 0x7F800000u) == 0x7F800000u) {
                word ^= 0x00800000u;  // finite: NaN payloads are not numbers to read back
            }
            bits.push_back(word);
            records.word(word);
        }
    }
    MemoryConsole output;
    {
        CsvWriter writer(output.file(), kLabels, ByteOrder::plain);
        writer.write_heading({"u", "v", "w"});
        writer.write_records({records.text().data(), kRecords / 2});
        // The byte offset of the second run: 30,000 records of seven words, 840,000 bytes. Two
        // runs show that rows continue without a break.
        const std::size_t half = static_cast<std::size_t>(kRecords / 2) * 4 * (4 + kLabels);
        writer.write_records({records.text().data() + half, kRecords / 2});
        writer.flush();
    }
    const std::string text = output.text();
    // Guards the test itself: a shorter text might never fill the buffer, and rows split across
    // two buffers would go untested.
    ASSERT_GT(text.size(), 2 * CsvWriter::kBufferSize);

    const char* cursor = text.c_str();
    const std::string heading = "particle,x,y,z,u,v,w\r\n";
    ASSERT_EQ(text.compare(0, heading.size(), heading), 0);
    cursor += heading.size();
    std::size_t next_bits = 0;
    for (std::int32_t r = 1; r <= kRecords; ++r) {
        char* end = nullptr;
        ASSERT_EQ(std::strtol(cursor, &end, 10), r);
        cursor = end;
        for (int w = 0; w < 3 + kLabels; ++w) {
            ASSERT_EQ(*cursor, ',') << "record " << r;
            const float value = std::strtof(cursor + 1, &end);
            // Bits are compared because as floats -0 and 0 are equal. next_bits runs on through
            // all records, in the order they were built.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(value), bits[next_bits++])
                << "record " << r << " field " << w << ": "
                << std::string(cursor + 1, static_cast<std::size_t>(end - cursor - 1));
            cursor = end;
        }
        ASSERT_EQ(std::string(cursor, 2), "\r\n") << "record " << r;
        cursor += 2;
    }
    // Nothing may follow the last row's line end.
    EXPECT_EQ(*cursor, '\0');
}

}  // namespace
}  // namespace zuravavere::dump
