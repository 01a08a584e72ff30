// What the conversion of an input needs to know of the run as a whole and of
// the input itself, whichever way the input is read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "common/japanese_text.h"
#include "common/thread_start.h"
#include "report/console_progress.h"

namespace zuravavere {

class InputWarnings;

struct ConversionOptions {
    bool debug_mode = false;
    std::FILE* console = stdout;
    // x, y and z are multiplied by it; 1 changes no bit.
    float position_scale = 1.0f;
    ConsoleEncoding encoding = ConsoleEncoding::shift_jis;
    // Parser threads; 1 reads and writes every input on the calling thread alone.
    int threads = 1;
    ThreadStart start_thread = ::pthread_create;
};

struct InputDescription {
    std::string_view shown_name;  // as the console and error messages show it
    std::int32_t step_number = 0;
    bool first = false;                   // the first input also writes the file header
    ConsoleProgress* progress = nullptr;  // shown while it is read, if at all
    InputWarnings* warnings = nullptr;    // of the run, if it has any
};

}  // namespace zuravavere
