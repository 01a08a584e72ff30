#include "pipeline/ordered_writer.h"

#include <limits>

namespace zuravavere {

OrderedWriter::OrderedWriter(const ParticleStep& step, BinaryOutput& output, float position_scale)
    : output_(output), layout_(record_layout(step, position_scale)) {}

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
            ++state_.path_read;
            write_point_record(output_, layout_, values, state_);
            values += layout_.values_per_point;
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
