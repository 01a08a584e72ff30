// The riviro messages of the output file; common/file_failure.h puts the
// line naming the file and the system's reason before them.
#pragma once

#include <string_view>

namespace zuravavere {

inline constexpr std::string_view kOutputOpenError = "output file open error";
inline constexpr std::string_view kOutputWriteError = "output file write error";

}  // namespace zuravavere
