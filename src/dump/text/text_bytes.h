// Byte strings from the file (variable names, file names) read as UTF-8:
// where a valid character starts, so that writers of XML and JSON can keep
// every character and show any other byte as an escape.
#pragma once

#include <cstddef>
#include <string>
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

// Walks BYTES character by character: ON_CHARACTER gets each well-formed
// UTF-8 character that is not a control byte, ON_ESCAPED_BYTE every other
// byte on its own, so a writer keeps every character and escapes the rest.
template <typename OnCharacter, typename OnEscapedByte>
void for_each_character(std::string_view bytes, OnCharacter on_character,
                        OnEscapedByte on_escaped_byte) {
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes.front());
        const std::size_t length = utf8_character_length(bytes);
        if (length == 0 || is_control_byte(byte)) {
            on_escaped_byte(byte);
            bytes.remove_prefix(1);
            continue;
        }
        on_character(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
}

// Appends BYTE as the four characters \xHH (upper-case hex): the one way the
// dump shows a byte that is not text, in names and messages alike.
void append_byte_escape(std::string& text, unsigned char byte);

// BYTES with every well-formed UTF-8 character that is not a control byte
// kept as it is (a backslash too) and every other byte as \xHH: text that a
// terminal line, an XML attribute or a JSON string can hold.
std::string escaped_text(std::string_view bytes);

}  // namespace zuravavere::dump
