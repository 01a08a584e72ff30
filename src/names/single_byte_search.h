// Searching a name for ASCII bytes without splitting a Shift-JIS character:
// the second byte of a double-byte character may be any of 0x40-0x7E, '|'
// among them, and is then part of the character.
#pragma once

#include <cstddef>
#include <string_view>

namespace zuravavere {

// The position of the first byte of TEXT that is one of BYTES and stands
// alone, or npos. Bytes are paired left to right from the start of TEXT as
// the name lexer pairs them: a Shift-JIS first byte takes the byte after it
// with it when that byte is a Shift-JIS second byte.
std::size_t find_single_byte_of(std::string_view text, std::string_view bytes);

}  // namespace zuravavere
