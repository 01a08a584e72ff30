/*
 * Turns arbitrary bytes into text for a double-quoted XML attribute, consuming the input from the
 * front. Each pass takes one whole UTF-8 character, or a single byte that has to be shown as a
 * hexadecimal escape.
 */
#include "dump/xml_text.h"

#include <cstdio>

#include "dump/text_bytes.h"

namespace zuravavere::dump {

std::string xml_attribute_text(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes.front());
        const std::size_t length = utf8_character_length(bytes);
        if (length == 0 || is_control_byte(byte)) {
            // Room for the backslash, the x, two hexadecimal digits and the closing zero; byte 10
            // becomes \x0A.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
            text += escape;
            // Dropping one byte lets the next pass test the following byte afresh.
            bytes.remove_prefix(1);
            continue;
        }
        switch (byte) {
            case '&':
                text += "&amp;";
                break;
            case '<':
                text += "&lt;";
                break;
            case '>':
                text += "&gt;";
                break;
            case '"':
                text += "&quot;";
                break;
            default:
                text.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    return text;
}

}  // namespace zuravavere::dump
