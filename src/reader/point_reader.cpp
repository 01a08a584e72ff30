#include "reader/point_reader.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include "numbers/number_reader.h"
#include "reader/input_bounds.h"
#include "reader/input_error.h"
#include "reader/point_record.h"
#include "reader/step_time.h"

namespace zuravavere {

namespace {

// Reads the number after the blanks at the cursor when the hot loop could
// not: the buffer ended inside or before it, or it is longer than a number
// may be, which ends the run. False when none stands there.
[[gnu::noinline]] bool read_value_across_refill(TextSource& input, float& value,
                                                const ReadContext& context) {
    input.skip_inline_blanks();
    // A number ends at the first byte that cannot continue it: one more
    // byte than the longest number decides, however long its word.
    input.ensure_token(kMaxNumberBytes);
    const char* text = input.cursor();
    const char* end = text + std::min(input.buffered_size(), kMaxNumberBytes + 1);
    const NumberResult number = read_float(text, end, value);
    if (number.status != NumberStatus::ok) {
        return false;
    }
    if (static_cast<std::size_t>(number.end - text) > kMaxNumberBytes) {
        item_too_long(context, input.line_number(), "a number on a point line", kMaxNumberBytes);
    }
    input.set_cursor(number.end);
    return true;
}

// Skips blanks up to a line feed or the end of the input; true at either.
bool at_line_end_after_blanks(TextSource& input) {
    input.skip_inline_blanks();
    return input.at_end() || input.peek() == '\n';
}

[[noreturn, gnu::noinline]] void point_line_error(TextSource& input, const ReadContext& context,
                                                  std::int64_t values_per_point,
                                                  std::int64_t values_found) {
    const std::int64_t line = input.line_number();
    const std::string expected = std::to_string(values_per_point) + " numbers on a point line";
    if (values_found < values_per_point) {
        if (at_line_end_after_blanks(input)) {
            input_error(context.input_name, line,
                        "expected " + expected + ", found " + std::to_string(values_found));
        }
        expected_but_found(context, line, "a number on a point line", found_at_cursor(input));
    }
    const std::string after_expected = found_at_cursor(input);
    // Count what stands beyond the expected numbers, while it is numbers.
    std::int64_t found = values_found;
    float ignored = 0.0f;
    while (!at_line_end_after_blanks(input) && read_value_across_refill(input, ignored, context)) {
        ++found;
    }
    if (at_line_end_after_blanks(input)) {
        input_error(context.input_name, line,
                    "expected " + expected + ", found " + std::to_string(found));
    }
    expected_but_found(
        context, line,
        "the end of the point line after " + std::to_string(values_per_point) + " numbers",
        after_expected);
}

// Reads one point line and writes its particle record, each word as soon as
// its number is parsed; POINT_LINE is set to its line. False, with nothing
// written, when the input ends before the line.
bool read_point(TextSource& input, BinaryOutput& output, const RecordLayout& layout,
                PathState& state, const ReadContext& context, std::int64_t& point_line) {
    const char* p = input.cursor();
    // A point line usually starts right after the last one's line feed.
    if (p == input.limit() || is_whitespace(static_cast<unsigned char>(*p))) [[unlikely]] {
        input.skip_whitespace();
        if (input.at_end()) {
            return false;
        }
        p = input.cursor();
    }
    point_line = input.line_number();
    const auto values_per_point = static_cast<std::int64_t>(layout.values_per_point);
    stream_point_record(output, layout, state, [&](std::size_t v) {
        // Two statements: the limit must be read after the refill.
        p = input.ensure_lookahead(p);
        p = skip_inline_blanks(p, input.limit());
        float value;
        const NumberResult number = read_float(p, input.limit(), value);
        // A buffer grown for a long line may hold a number beyond the bound.
        if (number.status == NumberStatus::ok && number.end != input.limit() &&
            number.end - p <= static_cast<std::ptrdiff_t>(kMaxNumberBytes)) [[likely]] {
            p = number.end;
        } else {
            input.set_cursor(p);
            if (!read_value_across_refill(input, value, context)) {
                point_line_error(input, context, values_per_point, static_cast<std::int64_t>(v));
            }
            p = input.cursor();
        }
        return value;
    });

    p = skip_inline_blanks(p, input.limit());
    if (p < input.limit() && *p == '\n') [[likely]] {
        input.advance_past_line_feed(p);
        return true;
    }
    input.set_cursor(p);
    if (!at_line_end_after_blanks(input)) {
        point_line_error(input, context, values_per_point, values_per_point);
    }
    input.consume_line_feed();
    return true;
}

// After a point count (and tag): only blanks up to the line end.
void finish_count_line(TextSource& input, const ReadContext& context, bool has_tags) {
    if (!at_line_end_after_blanks(input)) {
        expected_but_found(context, input.line_number(),
                           has_tags ? "the end of the line after the tag number"
                                    : "the end of the line after the point count",
                           found_at_cursor(input));
    }
    input.consume_line_feed();
}

}  // namespace

void stream_step_points(TextSource& input, ParticleStep& step, BinaryOutput& output,
                        float position_scale, const ReadContext& context) {
    resume_step_points(input, step, output, position_scale, context, PathState{});
}

void resume_step_points(TextSource& input, ParticleStep& step, BinaryOutput& output,
                        float position_scale, const ReadContext& context, PathState state) {
    const RecordLayout layout = record_layout(step, position_scale);
    const bool has_tags = step.major_version == 2;

    // A path cut short by the state's end goes on first.
    bool in_path = state.path_read < state.path_points;
    for (;;) {
        if (!in_path) {
            input.skip_whitespace();
            if (input.at_end()) {
                break;
            }
            state.count_line = input.line_number();
            state.path_points = 0;
            state.path_read = 0;
            switch (read_integer(input, state.path_points, kMaxNumberBytes,
                                 IntegerRule::non_negative)) {
                case FieldRead::ok:
                    break;
                case FieldRead::malformed:
                    expected_but_found(context, state.count_line, "a point count",
                                       found_at_cursor(input));
                case FieldRead::too_long:
                    item_too_long(context, state.count_line, "a point count", kMaxNumberBytes);
            }
            if (has_tags) {
                input.skip_whitespace();
                if (input.at_end()) {
                    // A last count may stand bare: it announces nothing, whatever its value.
                    break;
                }
                std::int32_t tag = 0;
                switch (read_integer(input, tag, kMaxNumberBytes)) {
                    case FieldRead::ok:
                        break;
                    case FieldRead::malformed:
                        expected_but_found(context, input.line_number(), "a tag number",
                                           found_at_cursor(input));
                    case FieldRead::too_long:
                        item_too_long(context, input.line_number(), "a tag number",
                                      kMaxNumberBytes);
                }
            }
            finish_count_line(input, context, has_tags);
        }
        in_path = false;
        for (; state.path_read < state.path_points; ++state.path_read) {
            std::int64_t point_line = 0;
            if (!read_point(input, output, layout, state, context, point_line)) {
                if (state.path_read == 0) {
                    // A last count followed only by whitespace announces nothing.
                    break;
                }
                input_error(context.input_name, state.count_line,
                            "expected " + count_text(state.path_points, "points in the path",
                                                     state.path_read));
            }
            if (state.points > std::numeric_limits<std::int32_t>::max()) {
                input_error(context.input_name, point_line,
                            "expected at most 2147483647 points in a file, found more");
            }
        }
    }
    finish_step(step, state);
}

void finish_step(ParticleStep& step, const PathState& state) {
    step.point_count = static_cast<std::int32_t>(state.points);
    step.time_sum = state.time_sums.single;
    step.time_mean = step_time(state.time_sums.single, state.time_sums.precise, state.points);
    step.scaled_overflows = state.scaled_overflows;
}

}  // namespace zuravavere
