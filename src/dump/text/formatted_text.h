// printf-style formatting appended to a string, for the report's fixed
// layouts: numbers and padded fields without iostreams.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "dump/text/text_sink.h"

namespace zuravavere::dump {

// Appends what snprintf makes of FORMAT and VALUES, cut at 127 bytes (more
// than any field of the report needs).
template <typename... Values>
void append_formatted(std::string& text, const char* format, Values... values) {
    char field[128];
    const int length = std::snprintf(field, sizeof field, format, values...);
    text.append(field, static_cast<std::size_t>(std::clamp(length, 0, int{sizeof field} - 1)));
}

template <typename... Values>
void append_formatted(TextSink& sink, const char* format, Values... values) {
    char field[128];
    const int length = std::snprintf(field, sizeof field, format, values...);
    sink.append(std::string_view(
        field, static_cast<std::size_t>(std::clamp(length, 0, int{sizeof field} - 1))));
}

}  // namespace zuravavere::dump
