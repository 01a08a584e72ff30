/*
 * Writes byte strings and floats as JSON values, whatever bytes or non-finite numbers they hold.
 */
#include "dump/json_text.h"

#include <cmath>
#include <cstdio>

#include "dump/float_text.h"
#include "dump/text_bytes.h"

namespace zuravavere::dump {

std::string json_string(std::string_view bytes) {
    std::string text = "\"";
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes.front());
        const std::size_t length = utf8_character_length(bytes);
        if (length == 0 || is_control_byte(byte)) {
            // Room for the backslash, the u, four digits and the terminating null.
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(byte));
            text += escape;
            bytes.remove_prefix(1);
            continue;
        }
        if (byte == '"' || byte == '\\') {
            text += '\\';
        }
        text.append(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    text += '"';
    return text;
}

std::string json_float(float value) {
    const std::string text = float_text(value);
    // JSON has no number for NaN or infinity, so these go out as strings.
    return std::isfinite(value) ? text : "\"" + text + "\"";
}

}  // namespace zuravavere::dump
