#pragma once

#include <cstdio>

#include "front_end/run_settings.h"
#include "run_setup/console_setup.h"

namespace zuravavere {

// Converts every input in order into the one output file. Returns the exit
// status 0; every failure, closing the output included, is thrown. Refuses
// to run without an input, with an output that is one of the inputs, or
// with standard output or standard error redirected into the output.
int run_conversion(const RunSettings& settings, const ConsoleSetup& console);

}  // namespace zuravavere
