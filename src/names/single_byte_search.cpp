/*
 * Scans a text from its start, stepping over double-byte characters whole, so that their second
 * bytes are never compared with the wanted ones.
 */
#include "names/single_byte_search.h"

#include "names/iskanji.h"

namespace zuravavere {

std::size_t find_single_byte_of(std::string_view text, std::string_view bytes) {
    std::size_t position = 0;
    while (position < text.size()) {
        const auto byte = static_cast<unsigned char>(text[position]);
        // A first byte at the end, or without a valid second byte after it, is treated as a single
        // byte and not as an error.
        if (iskanji(kKanjiShiftJisFirstByte, byte) != 0 && position + 1 < text.size() &&
            iskanji(kKanjiShiftJisSecondByte, static_cast<unsigned char>(text[position + 1])) !=
                0) {
            position += 2;
            continue;
        }
        if (bytes.find(text[position]) != std::string_view::npos) {
            return position;
        }
        ++position;
    }
    return std::string_view::npos;
}

}  // namespace zuravavere
