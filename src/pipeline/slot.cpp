/*
 * Clears a slot for reuse and parses its chunk, keeping any exception in the slot so that none
 * escapes a parser thread.
 */
#include "pipeline/slot.h"

namespace zuravavere {

void Slot::reset() {
    first = false;
    parsed_by_reader = false;
    header_fd = -1;
    interrupt_fd = -1;
    open_failure = nullptr;
    header_failure = nullptr;
    parse_failure = nullptr;
    trace.clear();
    extent = ChunkExtent{};
}

void Slot::parse() {
    try {
        if (extent.inside_line) {
            // Slots are reused: without clearing, the previous chunk's items would still be here.
            lines.items.clear();
            lines.values.clear();
            lines.complete = false;
            return;
        }
        const char* begin = bytes.data();
        parse_lines(begin, begin + extent.size, layout, lines);
    } catch (...) {
        parse_failure = std::current_exception();
    }
}

}  // namespace zuravavere
