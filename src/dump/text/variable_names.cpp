/*
 * Cuts a stored name down to its meaningful part and then escapes it for display.
 */
#include "dump/text/variable_names.h"

#include "dump/text/text_bytes.h"

namespace zuravavere::dump {

std::string_view without_trailing_blanks(std::string_view name) noexcept {
    const std::size_t end = name.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

std::string shown_variable_name(std::string_view stored) {
    // Cutting at the zero byte comes first, so that blanks before it count as trailing. Without a
    // zero byte, find gives npos and substr keeps everything.
    return escaped_text(without_trailing_blanks(stored.substr(0, stored.find('\0'))));
}

}  // namespace zuravavere::dump
