// How the inspector ends a run over a file it cannot read or write:
// "zuravavere-dump: MESSAGE" on standard error, status 1.
#pragma once

#include <string>

namespace zuravavere::dump {

// Throws ToolExit.
[[noreturn]] void dump_failure(const std::string& message);

}  // namespace zuravavere::dump
