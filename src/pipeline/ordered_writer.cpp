#include "pipeline/ordered_writer.h"

#include <bit>
#include <limits>

#include "format/particle_format.h"

namespace zuravavere {

OrderedWriter::OrderedWriter(const ParticleStep& step, BinaryOutput& output, float position_scale)
    : output_(output),
      values_per_point_(format::kPositionWords + static_cast<std::size_t>(step.label_count)),
      time_index_(format::kPositionWords + static_cast<std::size_t>(step.time_label)),
      position_scale_(position_scale) {}

inline void OrderedWriter::write_point(const float* values) {
    const format::ByteOrder order = output_.order();
    char* at = output_.append_words(1 + values_per_point_);
    format::store_word(at, static_cast<std::uint32_t>(state_.points), order);
    at += 4;
    for (std::size_t v = 0; v < format::kPositionWords; ++v, at += 4) {
        const float scaled = values[v] * position_scale_;
        state_.scaled_overflows += scaled_overflow(values[v], scaled);
        format::store_word(at, std::bit_cast<std::uint32_t>(scaled), order);
    }
    const float time = values[time_index_];
    state_.time_sums.single += time;
    state_.time_sums.precise += time;
    for (std::size_t v = format::kPositionWords; v < values_per_point_; ++v, at += 4) {
        format::store_word(at, std::bit_cast<std::uint32_t>(values[v]), order);
    }
}

std::size_t OrderedWriter::write_chunk(const ParsedLines& lines, std::int64_t first_line,
                                       bool last) {
    fits_ = false;
    const float* values = lines.values.data();
    const std::size_t item_count = lines.items.size();
    for (std::size_t i = 0; i < item_count; ++i) {
        const LineItem& item = lines.items[i];
        const bool in_path = state_.path_read < state_.path_points;
        if (item.count == kPointLine) {
            if (!in_path || state_.points >= std::numeric_limits<std::int32_t>::max()) {
                return i;
            }
            ++state_.points;
            ++state_.path_read;
            write_point(values);
            values += values_per_point_;
            continue;
        }
        // A count where a point is due: the one-thread reader words that.
        if (in_path) {
            return i;
        }
        if (item.count == kBareCount) {
            // The input's last line, or a tag number further on.
            if (!last || i + 1 != item_count || !lines.complete) {
                return i;
            }
            continue;
        }
        state_.path_points = item.count;
        state_.path_read = 0;
        state_.count_line = first_line + item.line;
    }
    if (!lines.complete) {
        return item_count;
    }
    // A path cut short by the end of the input is an error worded there.
    if (last && state_.path_read > 0 && state_.path_read < state_.path_points) {
        return item_count;
    }
    fits_ = true;
    return item_count;
}

}  // namespace zuravavere
