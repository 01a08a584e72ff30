/*
 * Builds the names used in an export: one distinct array name per variable label, and a stem and
 * zero-padded index for the files. Labels are trimmed, escaped and only then compared, so
 * distinctness holds for the text actually written. The functions share constants but no mutable
 * state.
 */
#include "dump/vtk_names.h"

#include <algorithm>
#include <set>

#include "dump/text_bytes.h"
#include "dump/xml_text.h"

namespace zuravavere::dump {

namespace {

constexpr std::string_view kBinarySuffix = "_bin.ztp";
constexpr std::size_t kMinimumIndexDigits = 4;

std::string_view without_trailing_blanks(std::string_view name) {
    // The explicit length 2 keeps the zero byte in the set; a plain literal would end before it.
    const std::size_t end = name.find_last_not_of(std::string_view(" \0", 2));
    return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

}  // namespace

std::vector<std::string> vtk_array_names(const std::vector<std::string>& labels) {
    std::set<std::string> taken = {std::string(kNumberArrayName)};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // VTK's reader refuses a file with an unnamed array.
        const std::string_view stored = without_trailing_blanks(labels[i]);
        const std::string base =
            stored.empty() ? "variable_" + std::to_string(i + 1) : xml_attribute_text(stored);
        std::string name = base;
        // Suffixed names are checked too: labels "a", "a_2", "a" give "a", "a_2", "a_3", since
        // "a_2" is already taken.
        for (int suffix = 2; taken.count(name) != 0; ++suffix) {
            name = base + "_" + std::to_string(suffix);
        }
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

std::string series_stem(std::string_view file_name) {
    // Without a slash, rfind gives npos and adding 1 wraps to 0, which keeps the whole name.
    std::string_view stem = file_name.substr(file_name.rfind('/') + 1);
    // Just one ending is removed: "run.1_bin.ztp" gives "run.1". A leading dot does not count as
    // an extension, so ".run" stays whole.
    if (stem.ends_with(kBinarySuffix)) {
        stem.remove_suffix(kBinarySuffix.size());
    } else if (const std::size_t dot = stem.rfind('.'); dot != std::string_view::npos && dot > 0) {
        stem = stem.substr(0, dot);
    }
    std::string safe;
    while (!stem.empty()) {
        const std::size_t length = utf8_character_length(stem);
        if (length == 0 || is_control_byte(static_cast<unsigned char>(stem.front()))) {
            safe.push_back('_');
            stem.remove_prefix(1);
        } else {
            safe.append(stem.substr(0, length));
            stem.remove_prefix(length);
        }
    }
    return safe.empty() ? "particles" : safe;
}

std::string block_file_name(std::string_view stem, std::int64_t index, std::int64_t last_index,
                            std::string_view extension) {
    const std::size_t width = std::max(kMinimumIndexDigits, std::to_string(last_index).size());
    std::string digits = std::to_string(index);
    // The min stops the unsigned subtraction from wrapping when the index has more digits than the
    // width.
    digits.insert(0, width - std::min(width, digits.size()), '0');
    return std::string(stem) + "_" + digits + std::string(extension);
}

}  // namespace zuravavere::dump
