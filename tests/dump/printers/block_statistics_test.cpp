/*
 * Checks the minimum and maximum that BlockStatistics keeps for each column of a block. records_of
 * builds the bytes of the records, add takes them in runs of any length, range reads a column's
 * result and clear makes the object ready for the next block. Column 0 is x, so the particle
 * number has no column.
 */
#include "dump/printers/block_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/particle_file_builder.h"

namespace zuravavere::dump {
namespace {

using format::ByteOrder;
using testing::ParticleFileBuilder;
using testing::WordOrder;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// The records of ROWS (x, y, z and the values, numbered from 1) as a file of
// the given order holds them.
std::string records_of(const std::vector<std::vector<float>>& rows, WordOrder order) {
    ParticleFileBuilder records(order);
    // The number only tells the first row from the rest. Read as a real, 0x7F7FFFFF is the largest
    // finite float and -1, all bits set, is a NaN, so a column shifted by one word would show.
    std::int32_t number = 1;
    for (const std::vector<float>& row : rows) {
        // Particle numbers that would be extreme as reals must not show up anywhere.
        records.int32(number++ == 1 ? 0x7F7FFFFF : -1);
        for (const float value : row) {
            records.real(value);
        }
    }
    return records.text();
}

void expect_range(const BlockStatistics& statistics, std::int64_t column, float minimum,
                  float maximum) {
    SCOPED_TRACE("column " + std::to_string(column));
    const ColumnRange range = statistics.range(column);
    EXPECT_EQ(range.minimum, minimum);
    EXPECT_EQ(range.maximum, maximum);
}

TEST(BlockStatistics, RangeOfEveryColumnOverAllRunsInEitherOrder) {
    const std::vector<std::vector<float>> rows = {
        {1.0f, -5.0f, 0.0f, 3.0f},
        {-2.5f, 7.0f, -kInfinity, 3.0f},
        {4.0f, 6.0f, 1e-40f, -1e38f},
    };
    // The builder's word order and the reader's byte order have to change together; both pairs
    // must give the same ranges.
    for (const auto& [word_order, byte_order] :
         {std::pair{WordOrder::little_endian, ByteOrder::plain},
          std::pair{WordOrder::big_endian, ByteOrder::swapped}}) {
        SCOPED_TRACE(byte_order == ByteOrder::plain ? "plain" : "swapped");
        const std::string records = records_of(rows, word_order);
        BlockStatistics statistics(1);
        ASSERT_EQ(statistics.column_count(), 4);
        // The first record alone, then the other two as a second run.
        statistics.add({records.data(), 1}, byte_order);
        // A record with one value takes five words, so the second one starts at byte 20.
        statistics.add({records.data() + 20, 2}, byte_order);

        EXPECT_EQ(statistics.record_count(), 3);
        expect_range(statistics, 0, -2.5f, 4.0f);
        expect_range(statistics, 1, -5.0f, 7.0f);
        // Negative infinity counts as a minimum. The maximum is a subnormal, just above the 0 in
        // the first row, so flushing it to zero would fail here.
        expect_range(statistics, 2, -kInfinity, 1e-40f);
        expect_range(statistics, 3, -1e38f, 3.0f);
    }
}

// Column 0 starts with NaN and column 2 has one in the middle; neither may stick, as comparisons
// with NaN are false.
TEST(BlockStatistics, NotANumberIsPassedOverUnlessAColumnHoldsNothingElse) {
    const std::string records =
        records_of({{kNan, kNan, 2.0f}, {1.0f, kNan, kNan}, {-1.0f, kNan, kInfinity}},
                   WordOrder::little_endian);
    BlockStatistics statistics(0);
    statistics.add({records.data(), 3}, ByteOrder::plain);

    expect_range(statistics, 0, -1.0f, 1.0f);
    const ColumnRange only_nan = statistics.range(1);
    // NaN is not equal to itself, so expect_range cannot check this column.
    EXPECT_TRUE(std::isnan(only_nan.minimum));
    EXPECT_TRUE(std::isnan(only_nan.maximum));
    expect_range(statistics, 2, 2.0f, kInfinity);
}

TEST(BlockStatistics, ClearStartsTheNextBlockAfresh) {
    // These values lie outside the second block's ranges in each column, so anything left after
    // clear() would show.
    const std::string first = records_of({{-100.0f, 100.0f, 0.0f}}, WordOrder::little_endian);
    const std::string second =
        records_of({{1.0f, 2.0f, 3.0f}, {1.5f, 2.5f, 3.5f}}, WordOrder::little_endian);
    BlockStatistics statistics(0);
    statistics.add({first.data(), 1}, ByteOrder::plain);
    statistics.clear();
    EXPECT_EQ(statistics.record_count(), 0);
    statistics.add({second.data(), 2}, ByteOrder::plain);

    EXPECT_EQ(statistics.record_count(), 2);
    expect_range(statistics, 0, 1.0f, 1.5f);
    expect_range(statistics, 1, 2.0f, 2.5f);
    expect_range(statistics, 2, 3.0f, 3.5f);
}

}  // namespace
}  // namespace zuravavere::dump
