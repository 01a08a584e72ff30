// The particle record of one point, written by the one-thread reader and by
// the parallel conversion's writer alike: one function, so that every thread
// count writes the same bytes and counts the same overflows and time sums.
// The one-thread reader writes each word as it parses the number, the
// writer a whole record of numbers parsed before; each keeps its own flush
// points. It runs once per point, so it stays inline, allocates nothing and
// branches only on its loops.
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

// Numbers the next point of STATE and hands its record to PUT_WORD word by
// word: the number, x, y and z scaled, then the variables as read. Counts the
// coordinates the scaling overflowed and adds the time value to the sums.
// VALUE_AT(v) gives value v of the point line; it is asked for each value
// once, in line order, only after every word before it has been put, so
// that a reader may parse each number just then. The loops split at the
// time value: no branch per value.
template <typename ValueSource, typename WordSink>
inline void write_record_words(const RecordLayout& layout, PathState& state, ValueSource&& value_at,
                               WordSink&& put_word) {
    ++state.points;
    put_word(static_cast<std::uint32_t>(state.points));
    for (std::size_t v = 0; v < format::kPositionWords; ++v) {
        const float value = value_at(v);
        const float scaled = value * layout.position_scale;
        state.scaled_overflows += scaled_overflow(value, scaled);
        put_word(std::bit_cast<std::uint32_t>(scaled));
    }
    for (std::size_t v = format::kPositionWords; v < layout.time_index; ++v) {
        put_word(std::bit_cast<std::uint32_t>(value_at(v)));
    }
    const float time = value_at(layout.time_index);
    state.time_sums.single += time;
    state.time_sums.precise += time;
    put_word(std::bit_cast<std::uint32_t>(time));
    for (std::size_t v = layout.time_index + 1; v < layout.values_per_point; ++v) {
        put_word(std::bit_cast<std::uint32_t>(value_at(v)));
    }
}

// Numbers the point VALUES, already parsed, as the next one of STATE and
// appends its record in room taken for the whole record at once: the
// buffer flushes only between records.
inline void write_point_record(BinaryOutput& output, const RecordLayout& layout,
                               const float* values, PathState& state) {
    const format::ByteOrder order = output.order();
    char* at = output.append_words(1 + layout.values_per_point);
    write_record_words(
        layout, state, [values](std::size_t v) { return values[v]; },
        [&at, order](std::uint32_t word) {
            format::store_word(at, word, order);
            at += format::kWordSize;
        });
}

// Numbers the next point of STATE and writes its record word by word as
// NEXT_VALUE(v) parses value v from the input: each word goes out as soon
// as it is known, and the buffer flushes at the very word that fills it,
// before the rest of the line is parsed or the input refilled. A write
// error there ends the run before an input error later on the line.
template <typename ValueParser>
inline void stream_point_record(BinaryOutput& output, const RecordLayout& layout, PathState& state,
                                ValueParser&& next_value) {
    write_record_words(layout, state, next_value,
                       [&output](std::uint32_t word) { output.put_word(word); });
}

}  // namespace zuravavere
