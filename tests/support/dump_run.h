// zuravavere-dump's run as its main runs it, with standard output and
// standard error kept in memory, for the tests and the fuzz targets.
#pragma once

#include <string>

#include "dump/dump_command_line.h"

namespace zuravavere::testing {

struct DumpOutcome {
    int status = 0;                  // 0 on success, else the exit status
    bool on_standard_error = false;  // where a failure's message belongs
    std::string message;             // a failure's text
    std::string output;              // what reached standard output
    std::string messages;            // what reached standard error before the end
    // What main would not have caught (the program would abort): its what().
    std::string escaped;
};

// Runs the dump with SETTINGS. A ToolExit becomes the status, stream and
// message it carries, std::bad_alloc main's "out of memory" (status 1, and
// noted in ESCAPED too: no file the fuzz targets give may exhaust memory).
DumpOutcome run_dump_in_memory(const dump::DumpSettings& settings);

}  // namespace zuravavere::testing
