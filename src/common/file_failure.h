// A file the system refused to open, read or write: the failure names the
// file and the system's reason before the tool's own message.
#pragma once

#include <string_view>

#include "common/tool_exit.h"

namespace zuravavere {

// "zuravavere: FILE: REASON\n" (REASON from the errno value ERROR), then
// "riviro : MESSAGE\n", both on standard error, status -1.
ToolExit file_failure_exit(std::string_view file, int error, std::string_view message);
// The same with a REASON of the tool's own.
ToolExit file_failure_exit(std::string_view file, std::string_view reason,
                           std::string_view message);
[[noreturn]] void file_failure(std::string_view file, int error, std::string_view message);

}  // namespace zuravavere
