// Parses the lines of one chunk of an input's paths on a parser thread. The
// chunk holds whole lines; what a line means in the paths (a count where a
// point should be, a path cut short) is left to the writer, which sees the
// chunks in file order. A line that is neither a well-formed point line nor a
// well-formed count line ends the parse: the one-thread reader takes over
// there and words the error, or reads a layout this parser does not know.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "pipeline/growing_array.h"

namespace zuravavere {

// What a non-blank line of a chunk is.
struct LineItem {
    // After the line and its line feed, from the chunk's start.
    std::uint32_t end;
    // Line feeds in the chunk before the line.
    std::uint32_t line;
    // The point count of a count line, else kPointLine or kBareCount.
    std::int32_t count;
};

inline constexpr std::int32_t kPointLine = -1;
// A count without its tag number in version 2: fine as an input's last line only.
inline constexpr std::int32_t kBareCount = -2;

struct LineLayout {
    std::int64_t values_per_point;  // x, y, z and one per variable
    bool has_tags;                  // version 2: a tag number after each count
};

struct ParsedLines {
    GrowingArray<LineItem> items;
    GrowingArray<float> values;  // values_per_point per point line, in order
    // Every line was read; else the line after the last item is not understood.
    bool complete = false;
    // Line feeds in the chunk, when complete.
    std::uint32_t line_count = 0;
};

// How far from its chunk's start a LineItem reaches. A chunk holds a line of
// any length, but the parse stops before a line that ends further on: the
// one-thread reader, which takes over there, reads it. The items stay
// twelve bytes, as a slot's memory for its parsed lines counts on.
inline constexpr std::size_t kLineItemReach = std::numeric_limits<std::uint32_t>::max();
static_assert(kLineItemReach <= std::numeric_limits<decltype(LineItem::end)>::max());
// A chunk has fewer line feeds before a line than bytes.
static_assert(kLineItemReach <= std::numeric_limits<decltype(LineItem::line)>::max());
static_assert(kLineItemReach <= std::numeric_limits<decltype(ParsedLines::line_count)>::max());
static_assert(sizeof(LineItem) == 12);

// Parses [BEGIN, END), which starts at a line start, into LINES (cleared
// first), up to the first line that ends more than REACH bytes from BEGIN;
// tests pass a shorter REACH than the items hold.
void parse_lines(const char* begin, const char* end, const LineLayout& layout, ParsedLines& lines,
                 std::size_t reach = kLineItemReach);

}  // namespace zuravavere
