/*
 * Escapes a byte string for a double-quoted XML attribute in one pass over its characters.
 */
#include "dump/text/xml_text.h"

#include "dump/text/text_bytes.h"

namespace zuravavere::dump {

std::string xml_attribute_text(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for_each_character(
        bytes,
        [&](std::string_view character) {
            // Each input character is replaced once and the output is not read again, so the & of
            // an inserted entity is not itself escaped.
            if (character == "&") {
                text += "&amp;";
            } else if (character == "<") {
                text += "&lt;";
            } else if (character == ">") {
                text += "&gt;";
            } else if (character == "\"") {
                text += "&quot;";
            } else {
                text += character;
            }
        },
        [&](unsigned char byte) { append_byte_escape(text, byte); });
    return text;
}

}  // namespace zuravavere::dump
