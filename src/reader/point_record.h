// The particle record of one point, written by the one-thread reader and by
// the parallel conversion's writer alike: one function, so that every thread
// count writes the same bytes and counts the same overflows and time sums.
// It runs once per point, so it stays inline, allocates nothing and branches
// only on its loops.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "format/particle_format.h"
#include "output/binary_output.h"
#include "output/particle_step.h"
#include "reader/path_state.h"

namespace zuravavere {

// 1 when VALUE, as read, is finite and SCALED, its coordinate once scaled,
// is not: the scaling overflowed. Without a branch, for the hot loops.
inline std::int64_t scaled_overflow(float value, float scaled) noexcept {
    constexpr float kLargest = std::numeric_limits<float>::max();
    return static_cast<std::int64_t>(std::fabs(scaled) > kLargest) &
           static_cast<std::int64_t>(std::fabs(value) <= kLargest);
}

// What a point line holds and where its time value stands.
struct RecordLayout {
    std::size_t values_per_point;  // x, y, z, then one per variable
    std::size_t time_index;        // of the time variable, always after z
    float position_scale;          // for x, y and z
};

inline RecordLayout record_layout(const ParticleStep& step, float position_scale) noexcept {
    return {format::kPositionWords + static_cast<std::size_t>(step.label_count),
            format::kPositionWords + static_cast<std::size_t>(step.time_label), position_scale};
}

// Numbers the point VALUES as the next one of STATE and appends its record:
// the number, x, y and z scaled, then the variables as read. Counts the
// coordinates the scaling overflowed and adds the time value to the sums.
inline void write_point_record(BinaryOutput& output, const RecordLayout& layout,
                               const float* values, PathState& state) {
    ++state.points;
    const format::ByteOrder order = output.order();
    char* at = output.append_words(1 + layout.values_per_point);
    format::store_word(at, static_cast<std::uint32_t>(state.points), order);
    at += format::kWordSize;
    for (std::size_t v = 0; v < format::kPositionWords; ++v, at += format::kWordSize) {
        const float scaled = values[v] * layout.position_scale;
        state.scaled_overflows += scaled_overflow(values[v], scaled);
        format::store_word(at, std::bit_cast<std::uint32_t>(scaled), order);
    }
    const float time = values[layout.time_index];
    state.time_sums.single += time;
    state.time_sums.precise += time;
    for (std::size_t v = format::kPositionWords; v < layout.values_per_point;
         ++v, at += format::kWordSize) {
        format::store_word(at, std::bit_cast<std::uint32_t>(values[v]), order);
    }
}

}  // namespace zuravavere
