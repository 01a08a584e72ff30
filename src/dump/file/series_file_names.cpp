/*
 * Turns a particle file's name into the paths of a numbered series: a cleaned stem, a padded block
 * number and a folder in front.
 */
#include "dump/file/series_file_names.h"

#include <algorithm>

#include "dump/text/text_bytes.h"

namespace zuravavere::dump {

namespace {

constexpr std::string_view kBinarySuffix = "_bin.ztp";
constexpr std::size_t kMinimumIndexDigits = 4;

}  // namespace

std::string series_stem(std::string_view file_name) {
    // Without a slash rfind() gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    std::string_view stem = file_name.substr(file_name.rfind('/') + 1);
    // A leading dot starts no extension: ".run" stays whole, while "a.b.c" gives "a.b".
    if (stem.ends_with(kBinarySuffix)) {
        stem.remove_suffix(kBinarySuffix.size());
    } else if (const std::size_t dot = stem.rfind('.'); dot != std::string_view::npos && dot > 0) {
        stem = stem.substr(0, dot);
    }
    std::string safe;
    while (!stem.empty()) {
        const std::size_t length = utf8_character_length(stem);
        // Only one byte is replaced at a time, so a valid character right after a bad byte
        // survives.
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
    // Index 7 with last index 12345 gives width 5 and "00007". The min() keeps the unsigned
    // subtraction from wrapping when INDEX is longer than the width.
    digits.insert(0, width - std::min(width, digits.size()), '0');
    return std::string(stem) + "_" + digits + std::string(extension);
}

std::string path_in(const std::string& directory, const std::string& name) {
    return directory.ends_with('/') ? directory + name : directory + "/" + name;
}

}  // namespace zuravavere::dump
