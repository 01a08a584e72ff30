/*
 * Turns bytes and floats into JSON values that are complete in themselves, quotes included where
 * needed. The two string functions share the escaping helpers and differ in what they take as a
 * unit: a whole UTF-8 character or a single byte.
 */
#include "dump/text/json_text.h"

#include <cmath>
#include <cstdio>

#include "dump/text/float_text.h"
#include "dump/text/text_bytes.h"

namespace zuravavere::dump {

namespace {

void append_unicode_escape(std::string& text, unsigned char byte) {
    char escape[7];
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(byte));
    text += escape;
}

void append_character(std::string& text, std::string_view character) {
    if (character == "\"" || character == "\\") {
        text += '\\';
    }
    text += character;
}

}  // namespace

std::string json_string(std::string_view bytes) {
    std::string text = "\"";
    for_each_character(
        bytes, [&](std::string_view character) { append_character(text, character); },
        [&](unsigned char byte) { append_unicode_escape(text, byte); });
    text += '"';
    return text;
}

std::string json_byte_string(std::string_view bytes) {
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || is_control_byte(byte)) {
            append_unicode_escape(text, byte);
        } else {
            append_character(text, std::string_view(&c, 1));
        }
    }
    text += '"';
    return text;
}

std::string json_float(float value) {
    const std::string text = float_text(value);
    return std::isfinite(value) ? text : "\"" + text + "\"";
}

}  // namespace zuravavere::dump
