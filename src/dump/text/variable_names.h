// How the dump shows a stored variable name: one rule for the report, the
// CSV heading, the JSON document, the VTK array names and the pictures, so
// that a name reads the same in each; a format then quotes or escapes that
// text as it must. python/zuravavere_particles/_names.py keeps the same rule.
#pragma once

#include <string>
#include <string_view>

namespace zuravavere::dump {

// NAME without its trailing blanks (spaces): the converter pads names with
// them, while leading and inner blanks belong to the name.
std::string_view without_trailing_blanks(std::string_view name) noexcept;

// The text of a variable's name: STORED (its 80-byte field, or the field's
// text as the reader keeps it) up to its first zero byte, without trailing
// blanks, then every byte that is not part of a valid UTF-8 character and
// every control byte (0x00-0x1F, 0x7F) as \xHH with upper-case hex, the rest
// (valid UTF-8, a backslash) as it is.
std::string shown_variable_name(std::string_view stored);

}  // namespace zuravavere::dump
