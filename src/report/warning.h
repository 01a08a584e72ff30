// Warnings: what converts but may not be what the user meant. They go to
// standard error, never to the console of the report, and change neither
// the exit status nor the output.
#pragma once

#include <cstdio>
#include <string_view>

namespace zuravavere {

// "zuravavere: warning: TEXT" on WARNINGS (standard error), once CONSOLE has
// been flushed: a terminal or a file that shows both streams shows the
// warning after the report lines before it, at every thread count.
void print_warning(std::FILE* console, std::string_view text, std::FILE* warnings = stderr);

// The command named before ": warning: ", "zuravavere" unless set; the one
// setting of a process, made by its main before any warning.
void name_warnings_after(const char* command) noexcept;

}  // namespace zuravavere
