// Byte strings from the file (variable names, file names) read as UTF-8:
// where a valid character starts, so that writers of XML and JSON can keep
// every character and show any other byte as an escape.
#pragma once

#include <cstddef>
#include <string_view>

namespace zuravavere::dump {

// The length of the well-formed UTF-8 character at the start of TEXT (1 to
// 4), or 0 when TEXT starts with a byte that does not begin one: a stray
// continuation byte, an overlong form, a surrogate, a code point past
// U+10FFFF or a character cut short. A Shift-JIS name gives 0 at its lead bytes.
std::size_t utf8_character_length(std::string_view text) noexcept;

// Bytes below 0x20 and 0x7F.
constexpr bool is_control_byte(unsigned char byte) noexcept {
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace zuravavere::dump
