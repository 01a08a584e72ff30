// Settings of one run, filled from the command line before any file is opened.
#pragma once

#include <string>
#include <vector>

#include "common/thread_start.h"

namespace zuravavere {

struct RunSettings {
    bool debug_mode = false;    // -v: trace lines while reading and writing
    bool swap_output = false;   // -s: every word of the output byte-reversed
    float scale_factor = 1.0f;  // -f VALUE: multiplies x, y and z
    bool scale_given = false;
    std::string scale_text;  // the last -f value as given, checked before the run starts
    std::vector<std::string> input_names;         // cleaned operands, in command-line order
    std::vector<std::string> step_texts;          // per input, the number found in its name
    std::string output_name;                      // from the first input
    int threads = 1;                              // parser threads; 1 converts on one thread
    ThreadStart start_thread = ::pthread_create;  // tests make it fail

    int input_count() const noexcept { return static_cast<int>(input_names.size()); }
};

}  // namespace zuravavere
