#include "dump/plot/colour_variable.h"

#include <cstdio>

#include "dump/file/dump_failure.h"
#include "dump/text/text_bytes.h"

namespace zuravavere::dump {

namespace {

constexpr std::string_view kConverterSuffix = "(ZTP)";

std::string_view without_trailing_blanks(std::string_view name) {
    const std::size_t end = name.find_last_not_of(std::string_view(" \0", 2));
    return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

}  // namespace

std::string shown_name(std::string_view stored) {
    std::string text;
    for_each_character(
        without_trailing_blanks(stored), [&](std::string_view character) { text += character; },
        [&](unsigned char byte) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
            text += escape;
        });
    return text;
}

std::optional<std::int64_t> choose_colour_variable(const std::string& file_name,
                                                   const std::vector<std::string>& labels,
                                                   const std::optional<std::string>& wanted) {
    const auto count = static_cast<std::int64_t>(labels.size());
    if (wanted) {
        for (std::int64_t i = 0; i < count; ++i) {
            const std::string& label = labels[static_cast<std::size_t>(i)];
            if (label == *wanted || without_trailing_blanks(label) == *wanted) {
                return i;
            }
        }
        std::string names;
        for (const std::string& label : labels) {
            names += (names.empty() ? "\"" : ", \"") + shown_name(label) + "\"";
        }
        dump_failure(file_name + ": --color " + *wanted + ": no such variable; the file has " +
                     (labels.empty() ? std::string("none") : names));
    }
    for (std::int64_t i = 0; i < count; ++i) {
        if (!without_trailing_blanks(labels[static_cast<std::size_t>(i)])
                 .ends_with(kConverterSuffix)) {
            return i;
        }
    }
    return count == 0 ? std::nullopt : std::optional<std::int64_t>(count - 1);
}

}  // namespace zuravavere::dump
