// How zuravavere-append ends a run that is refused or fails: one line on
// standard error, "zuravavere-append: FILE: REASON", status 1. The
// conversion library's failures carry the converter's texts (its "riviro"
// line, report messages on standard output); they are said here in
// zuravavere-append's own way.
#pragma once

#include <string>
#include <string_view>

#include "common/tool_exit.h"

namespace zuravavere::append {

inline constexpr std::string_view kAppendPrefix = "zuravavere-append: ";

// "zuravavere-append: MESSAGE" on standard error, status 1.
ToolExit append_failure(std::string_view message);
// The same for FILE: "zuravavere-append: FILE: REASON".
ToolExit append_failure(std::string_view file, std::string_view reason);

// FAILURE, a failure of the conversion library or the output stage while
// FILE was being worked on, as zuravavere-append says it; one already
// said so is returned as it is.
ToolExit append_failure_from(const ToolExit& failure, std::string_view file);

}  // namespace zuravavere::append
