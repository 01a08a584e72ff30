// One append run: OUT opened and locked as the converter opens its output,
// its whole blocks found, then each input's new steps converted or copied
// after them, one line each on the console.
#pragma once

#include <cstdio>

#include "append/append_command_line.h"

namespace zuravavere::append {

// Appends the inputs of SETTINGS to OUT, with its lines on CONSOLE and a
// progress line on PROGRESS_TERMINAL (null for none). Returns the exit
// status 0; every failure is thrown as append's own (status 1 or 2). A
// failure or a stop leaves OUT cut back to whole blocks, never below what
// it held at the start.
int run_append(const AppendSettings& settings, std::FILE* console, std::FILE* progress_terminal);

}  // namespace zuravavere::append
