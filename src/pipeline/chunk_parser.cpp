#include "pipeline/chunk_parser.h"

#include "numbers/number_reader.h"
#include "reader/text_source.h"

namespace zuravavere {

namespace {

// Past the line feed that ends the line at P once only blanks remain, END at
// the end of the chunk; nullptr when something else stands there.
inline const char* line_end_after_blanks(const char* p, const char* end) noexcept {
    p = skip_inline_blanks(p, end);
    if (p == end) {
        return end;
    }
    return *p == '\n' ? p + 1 : nullptr;
}

// The same rules as the one-thread reader: every number after optional
// blanks, however it ends, then only blanks up to the line end.
inline const char* parse_point_line(const char* p, const char* end, std::int64_t values_per_point,
                                    float* values) noexcept {
    for (std::int64_t v = 0; v < values_per_point; ++v) {
        p = skip_inline_blanks(p, end);
        const NumberResult number = read_float(p, end, values[v]);
        if (number.status != NumberStatus::ok) {
            return nullptr;
        }
        p = number.end;
    }
    return line_end_after_blanks(p, end);
}

// A count ("%d", not negative), in version 2 then a tag number, then the
// line end. Sets COUNT, or kBareCount for a version 2 count alone on its line.
inline const char* parse_count_line(const char* p, const char* end, bool has_tags,
                                    std::int32_t& count) noexcept {
    std::int32_t value = 0;
    const NumberResult read = read_int32(p, end, value);
    if (read.status != NumberStatus::ok || value < 0) {
        return nullptr;
    }
    p = read.end;
    if (has_tags) {
        const char* after_blanks = skip_inline_blanks(p, end);
        if (const char* line_end = line_end_after_blanks(after_blanks, end)) {
            count = kBareCount;
            return line_end;
        }
        std::int32_t tag = 0;
        const NumberResult tag_read = read_int32(after_blanks, end, tag);
        if (tag_read.status != NumberStatus::ok) {
            return nullptr;
        }
        p = tag_read.end;
    }
    count = value;
    return line_end_after_blanks(p, end);
}

}  // namespace

void parse_lines(const char* begin, const char* end, const LineLayout& layout, ParsedLines& lines,
                 std::size_t reach) {
    lines.items.clear();
    lines.values.clear();
    lines.complete = false;
    const auto values_per_point = static_cast<std::size_t>(layout.values_per_point);
    std::size_t line = 0;
    const char* p = begin;
    for (;;) {
        const char* start = skip_inline_blanks(p, end);
        if (start == end) {
            break;
        }
        if (*start == '\n') {
            p = start + 1;
            ++line;
            continue;
        }
        float* values = lines.values.extend(values_per_point);
        std::int32_t count = kPointLine;
        const char* next = parse_point_line(start, end, layout.values_per_point, values);
        if (next == nullptr) {
            lines.values.truncate(lines.values.size() - values_per_point);
            next = parse_count_line(start, end, layout.has_tags, count);
            if (next == nullptr) {
                return;
            }
        }
        const auto item_end = static_cast<std::size_t>(next - begin);
        if (item_end > reach) {
            if (count == kPointLine) {
                lines.values.truncate(lines.values.size() - values_per_point);
            }
            return;
        }
        // Both fit: the line has fewer line feeds before it than bytes.
        *lines.items.extend(1) = {static_cast<std::uint32_t>(item_end),
                                  static_cast<std::uint32_t>(line), count};
        if (next[-1] == '\n') {
            ++line;
        }
        p = next;
    }
    // Only a chunk of more blank lines than an item reaches could hold more.
    if (line > reach) {
        return;
    }
    lines.complete = true;
    lines.line_count = static_cast<std::uint32_t>(line);
}

}  // namespace zuravavere
