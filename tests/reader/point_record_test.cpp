// The particle record both ways of reading an input write: its bytes, the
// overflow count and the time sums, and the order in which the one-thread
// reader's values are asked for and its words put.
#include "reader/point_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "format/particle_format.h"
#include "output/binary_output.h"
#include "output/particle_step.h"
#include "reader/path_state.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

using testing::TemporaryPath;

struct RecordCase {
    const char* name;
    std::vector<float> values;  // x, y, z, then one per variable
    std::int32_t time_label;
    float scale;
    format::ByteOrder order;
    std::vector<float> stored;  // after the particle number
    std::int64_t overflows;
};

std::vector<RecordCase> record_cases() {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kLargest = std::numeric_limits<float>::max();
    const float not_a_number = std::numeric_limits<float>::quiet_NaN();
    constexpr format::ByteOrder kPlain = format::ByteOrder::plain;
    return {
        {"as read", {1, 2, 3, 0.25f}, 0, 1.0f, kPlain, {1, 2, 3, 0.25f}, 0},
        {"x, y and z scaled, the variables not",
         {1, -2, 3, 0.25f},
         0,
         2.0f,
         kPlain,
         {2, -4, 6, 0.25f},
         0},
        {"finite values that the scaling overflows, either sign",
         {kLargest, -kLargest, 1, 7},
         0,
         2.0f,
         kPlain,
         {kInfinity, -kInfinity, 2, 7},
         2},
        {"values not finite as read are no overflow",
         {kInfinity, not_a_number, kLargest, 7},
         0,
         2.0f,
         kPlain,
         {kInfinity, not_a_number, kInfinity, 7},
         1},
        {"the time variable second of two",
         {1, 2, 3, 9, 0.5f},
         1,
         1.0f,
         kPlain,
         {1, 2, 3, 9, 0.5f},
         0},
        {"the swapped byte order",
         {1, 2, 3, 0.25f},
         0,
         2.0f,
         format::ByteOrder::swapped,
         {2, 4, 6, 0.25f},
         0},
    };
}

// Points and sums of the paths before carry on.
PathState state_before() {
    PathState state;
    state.points = 6;
    state.scaled_overflows = 1;
    state.time_sums = {0.5f, 0.5};
    return state;
}

ParticleStep step_of(const RecordCase& c) {
    ParticleStep step;
    step.label_count = static_cast<std::int32_t>(c.values.size()) - format::kPositionWords;
    step.time_label = c.time_label;
    return step;
}

// The record numbered 7 in the file at PATH, and the state after it.
void expect_seventh_record(const RecordCase& c, const std::string& path, const PathState& state) {
    const float time = c.values[format::kPositionWords + c.time_label];
    std::vector<std::uint32_t> words = {7};
    for (const float value : c.stored) {
        words.push_back(std::bit_cast<std::uint32_t>(value));
    }
    std::vector<unsigned char> expected;
    for (const std::uint32_t word : words) {
        testing::append_word(
            expected, c.order == format::ByteOrder::plain ? word : format::reverse_bytes(word));
    }
    EXPECT_EQ(testing::file_bytes(path), expected);
    EXPECT_EQ(state.points, 7);
    EXPECT_EQ(state.scaled_overflows, 1 + c.overflows);
    EXPECT_EQ(state.time_sums.single, 0.5f + time);
    EXPECT_EQ(state.time_sums.precise, 0.5 + double{time});
}

TEST(WritePointRecord, NumbersScalesCountsOverflowsAndSumsTheTime) {
    for (const RecordCase& c : record_cases()) {
        SCOPED_TRACE(c.name);
        PathState state = state_before();
        TemporaryPath path;
        {
            BinaryOutput output(path.path(), c.order);
            write_point_record(output, record_layout(step_of(c), c.scale), c.values.data(), state);
            output.close();
        }
        expect_seventh_record(c, path.path(), state);
    }
}

// The one-thread reader parses each value only when every word before it is
// out, so that a flush falls where it did when the words were written one by
// one: the same record, asked for value by value.
TEST(StreamPointRecord, PutsEachWordBeforeAskingForTheNextValue) {
    for (const RecordCase& c : record_cases()) {
        SCOPED_TRACE(c.name);
        PathState state = state_before();
        TemporaryPath path;
        {
            BinaryOutput output(path.path(), c.order);
            std::size_t asked = 0;
            stream_point_record(
                output, record_layout(step_of(c), c.scale), state, [&](std::size_t v) {
                    EXPECT_EQ(v, asked);
                    ++asked;
                    // The number and the values before V.
                    EXPECT_EQ(output.position(), static_cast<std::int64_t>(4 * (1 + v)));
                    return c.values[v];
                });
            EXPECT_EQ(asked, c.values.size());
            output.close();
        }
        expect_seventh_record(c, path.path(), state);
    }
}

}  // namespace
}  // namespace zuravavere
