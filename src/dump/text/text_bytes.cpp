/*
 * Decides where well-formed UTF-8 characters lie in a byte string and builds the \xHH form for
 * bytes outside them. The length function drives for_each_character, whose two callbacks in
 * escaped_text either copy a character or escape one byte.
 */
#include "dump/text/text_bytes.h"

#include <cstdio>

namespace zuravavere::dump {

std::size_t utf8_character_length(std::string_view text) noexcept {
    if (text.empty()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char second_low = 0x80;  // the range the second byte must lie in
    unsigned char second_high = 0xBF;
    // C0 and C1 are left out, since they could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            second_low = 0xA0;  // no overlong forms
        } else if (lead == 0xED) {
            second_high = 0x9F;  // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            second_low = 0x90;
        } else if (lead == 0xF4) {
            second_high = 0x8F;  // nothing past U+10FFFF
        }
    } else {
        return 0;
    }
    // Has to come before the reads below: length is at least 2 here, so text[1] and every later
    // index up to length are then inside the view.
    if (text.size() < length) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(text[1]);
    // E0 80 80 fails here because its second byte is below A0. The walk then escapes E0 alone and
    // tries again at each 80, giving three escapes.
    if (second < second_low || second > second_high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if (next < 0x80 || next > 0xBF) {
            return 0;
        }
    }
    return length;
}

void append_byte_escape(std::string& text, unsigned char byte) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
    text += escape;
}

std::string escaped_text(std::string_view bytes) {
    std::string text;
    // Enough when nothing is escaped; each escaped byte takes four characters, so the string may
    // still grow.
    text.reserve(bytes.size());
    for_each_character(
        bytes, [&](std::string_view character) { text += character; },
        [&](unsigned char byte) { append_byte_escape(text, byte); });
    return text;
}

}  // namespace zuravavere::dump
