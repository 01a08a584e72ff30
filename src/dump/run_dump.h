// Opens the file named on the command line and shows it: the table of its
// blocks, one block's particles as CSV, or the whole file for ParaView.
#pragma once

#include <cstdio>

#include "dump/dump_command_line.h"

namespace zuravavere::dump {

// Writes to OUTPUT, and a note on what was exported to MESSAGES, and returns
// 0. A file that cannot be opened or read, is
// not a valid particle file or has no block N for --csv N ends the run with
// ToolExit: "zuravavere-dump: FILE: ..." on standard error, status 1. What was
// written before the fault stays written.
int run_dump(const DumpSettings& settings, std::FILE* output, std::FILE* messages);

}  // namespace zuravavere::dump
