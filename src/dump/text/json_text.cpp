#include "dump/text/json_text.h"

#include <cmath>
#include <cstdio>

#include "dump/text/float_text.h"
#include "dump/text/text_bytes.h"

namespace zuravavere::dump {

std::string json_string(std::string_view bytes) {
    std::string text = "\"";
    for_each_character(
        bytes,
        [&](std::string_view character) {
            if (character == "\"" || character == "\\") {
                text += '\\';
            }
            text += character;
        },
        [&](unsigned char byte) {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(byte));
            text += escape;
        });
    text += '"';
    return text;
}

std::string json_float(float value) {
    const std::string text = float_text(value);
    return std::isfinite(value) ? text : "\"" + text + "\"";
}

}  // namespace zuravavere::dump
