// The particle record both ways of reading an input write: its bytes, the
// overflow count and the time sums.
#include "reader/point_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "format/particle_format.h"
#include "output/binary_output.h"
#include "output/particle_step.h"
#include "reader/path_state.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

using testing::TemporaryPath;

TEST(WritePointRecord, NumbersScalesCountsOverflowsAndSumsTheTime) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kLargest = std::numeric_limits<float>::max();
    const float not_a_number = std::numeric_limits<float>::quiet_NaN();
    constexpr format::ByteOrder kPlain = format::ByteOrder::plain;
    struct Case {
        const char* name;
        std::vector<float> values;  // x, y, z, then one per variable
        std::int32_t time_label;
        float scale;
        format::ByteOrder order;
        std::vector<float> stored;  // after the particle number
        std::int64_t overflows;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleStep step;
        step.label_count = static_cast<std::int32_t>(c.values.size()) - format::kPositionWords;
        step.time_label = c.time_label;
        const float time = c.values[format::kPositionWords + c.time_label];
        // Points and sums of the paths before carry on.
        PathState state;
        state.points = 6;
        state.scaled_overflows = 1;
        state.time_sums = {0.5f, 0.5};
        TemporaryPath path;
        {
            BinaryOutput output(path.path(), c.order);
            write_point_record(output, record_layout(step, c.scale), c.values.data(), state);
            output.close();
        }
        std::vector<std::uint32_t> words = {7};
        for (const float value : c.stored) {
            words.push_back(std::bit_cast<std::uint32_t>(value));
        }
        std::vector<unsigned char> expected;
        for (const std::uint32_t word : words) {
            testing::append_word(expected, c.order == kPlain ? word : format::reverse_bytes(word));
        }
        EXPECT_EQ(testing::file_bytes(path.path()), expected);
        EXPECT_EQ(state.points, 7);
        EXPECT_EQ(state.scaled_overflows, 1 + c.overflows);
        EXPECT_EQ(state.time_sums.single, 0.5f + time);
        EXPECT_EQ(state.time_sums.precise, 0.5 + double{time});
    }
}

}  // namespace
}  // namespace zuravavere
