// Options and operands: fills RunSettings from the command line.
#pragma once

#include <string>
#include <string_view>

#include "front_end/run_settings.h"

namespace zuravavere {

// Reads the options with getopt ("v?hsarf:", GNU operand permutation unless
// POSIXLY_CORRECT is set), then stores every operand that cleans to a name.
// -h and -? end the run with the usage text (status 0); getopt's own errors
// (an unknown letter, -f without its value) with the usage text and status -1;
// -a and -r with "unKnown option" (status -1).
RunSettings parse_command_line(int argc, char* argv[]);

// The -f value: the number at the start of TEXT, read as a point line's
// numbers are (no infinity, not-a-number or hexadecimal form); 1 when none.
float read_scale_factor(std::string_view text);

// Drops leading spaces and quotes, then keeps what comes before the first
// vertical bar or quote that is not the second byte of a Shift-JIS
// character, paired from the start of what is kept.
void clean_argument(std::string& text);

}  // namespace zuravavere
