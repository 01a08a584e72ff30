// Options and operands: fills RunSettings from the command line.
#pragma once

#include "front_end/run_settings.h"

namespace zuravavere {

// Reads the options with getopt ("v?hsarf:", GNU operand permutation unless
// POSIXLY_CORRECT is set), then stores every operand that cleans to a name.
// -h and -? end the run with the usage text (status 0); getopt's own errors
// (an unknown letter, -f without its value) with the usage text and status -1;
// -a and -r with "unKnown option" (status -1).
RunSettings parse_command_line(int argc, char* argv[]);

}  // namespace zuravavere
