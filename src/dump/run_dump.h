// Opens the file named on the command line and shows it: the figures of its
// blocks as a report or as JSON, particles as CSV, the whole file as a
// series for ParaView, or blocks as pictures.
#pragma once

#include <cstdio>

#include "dump/dump_command_line.h"

namespace zuravavere::dump {

// Writes to OUTPUT (for --vtk and --plot, to files, with a line on the time
// steps or the pictures to MESSAGES) and returns 0. A file that cannot be opened or read, is not a
// valid particle file or lacks a block --csv names, and an export file that
// cannot be written, end the run with ToolExit: "zuravavere-dump: NAME: ..."
// on standard error, status 1. What was written before the fault stays
// written.
int run_dump(const DumpSettings& settings, std::FILE* output, std::FILE* messages);

}  // namespace zuravavere::dump
