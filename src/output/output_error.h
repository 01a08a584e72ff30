// A failure of the output file: a standard-error line naming the file and
// the system's reason, then the riviro line, status -1.
#pragma once

#include <string>
#include <string_view>

#include "common/tool_exit.h"

namespace zuravavere {

// "zuravavere: PATH: REASON\nriviro : MESSAGE\n" on standard error.
ToolExit output_file_failure(std::string_view path, std::string_view reason,
                             std::string_view message);
// The same with the reason of ERROR_NUMBER.
[[noreturn]] void output_file_error(std::string_view path, int error_number,
                                    std::string_view message);

inline constexpr std::string_view kOutputOpenError = "output file open error";
inline constexpr std::string_view kOutputWriteError = "output file write error";

}  // namespace zuravavere
