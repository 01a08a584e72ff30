// Messages for input that is not a usable particle-path file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zuravavere {

// At most this many bytes of the text found are shown in a message.
inline constexpr std::size_t kShownFoundBytes = 32;

// "Error: NAME:LINE: WHAT\n" on standard output, status 1.
[[noreturn]] void input_error(std::string_view input_name, std::int64_t line,
                              std::string_view what);

// Shows text read from a file in a message: quoted, cut to kShownFoundBytes,
// bytes outside printable ASCII as \xNN; "end of line" / "end of file" when empty.
std::string describe_found(std::string_view text, bool at_end_of_file);

}  // namespace zuravavere
