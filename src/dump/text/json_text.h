// Values for a JSON document from the particle file's bytes and floats.
#pragma once

#include <string>
#include <string_view>

namespace zuravavere::dump {

// BYTES as a JSON string, quotes included: " and \ escaped, control bytes
// (below 0x20, and 0x7F) as \u00XX, and every byte that is not part of a
// valid UTF-8 character (a Shift-JIS name) as \u00XX of its value, so that
// the document is valid UTF-8.
std::string json_string(std::string_view bytes);

// BYTES as a JSON string of one character per byte: " and \ escaped, every
// control byte and every byte from 0x80 as \u00XX, even where it belongs to a
// valid UTF-8 character, so that the string encoded as Latin-1 is BYTES again.
std::string json_byte_string(std::string_view bytes);

// A finite float as a JSON number in the shortest form that reads back to
// the same float; not-a-number and the infinities, which JSON has no number
// for, as the strings "nan", "inf" and "-inf".
std::string json_float(float value);

}  // namespace zuravavere::dump
