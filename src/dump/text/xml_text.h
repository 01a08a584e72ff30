// Text for XML attribute values, from the bytes of the particle file.
#pragma once

#include <string>
#include <string_view>

namespace zuravavere::dump {

// BYTES as the value of a double-quoted XML attribute: &, <, > and " as
// entities; every byte that is not part of a valid UTF-8 character (a
// Shift-JIS name, say), and every control byte, as the four characters \xNN
// (upper-case hex), which XML cannot otherwise hold; the rest as it is.
std::string xml_attribute_text(std::string_view bytes);

}  // namespace zuravavere::dump
