#pragma once

#include <string>
#include <string_view>

namespace zuravavere {

// The last number token of CLEANED_NAME after its first token, or the empty
// text when there is none. A broken Shift-JIS character is a format error.
std::string collect_step_text(std::string_view cleaned_name);

}  // namespace zuravavere
