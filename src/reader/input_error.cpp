/*
 * Builds the one-line message for bad input and hands it to format_error, which ends the run.
 * describe_found makes the found text fit for such a line by escaping control and non-ASCII bytes.
 */
#include "reader/input_error.h"

#include <cstdio>

#include "common/tool_exit.h"

namespace zuravavere {

void input_error(std::string_view input_name, std::int64_t line, std::string_view what) {
    std::string text = "Error: ";
    text.append(input_name);
    text.push_back(':');
    text.append(std::to_string(line));
    text.append(": ");
    text.append(what);
    text.push_back('\n');
    format_error(std::move(text));
}

std::string describe_found(std::string_view text, bool at_end_of_file) {
    if (text.empty()) {
        return at_end_of_file ? "end of file" : "end of line";
    }
    std::string shown = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShownFoundBytes; ++i) {
        // Through unsigned char, a byte from 0x80 up stays positive and prints as two hex digits.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            shown.push_back(static_cast<char>(byte));
        } else {
            // Four characters and the terminating NUL: a tab becomes \x09.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown.append(escaped);
        }
    }
    shown.push_back('"');
    return shown;
}

}  // namespace zuravavere
