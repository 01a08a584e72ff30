// Reads one text particle-path file: the header and variable names into a
// ParticleStep, then every point straight into the output's particle records.
#pragma once

#include <cstdio>
#include <string_view>

#include "conversion/binary_output.h"
#include "conversion/particle_step.h"
#include "conversion/text_source.h"

namespace zuravavere {

struct ReadContext {
    std::string_view input_name;  // as shown in messages
    bool debug_mode = false;
    std::FILE* console = nullptr;
};

// Reads up to the first path, printing the debug lines as it goes. Ends the run
// for a file that is not a usable particle-path file.
void read_step_header(TextSource& input, ParticleStep& step, const ReadContext& context);

// Reads every path to the end of the input and writes one particle record per
// point; sets point_count, time_sum and time_mean.
void stream_step_points(TextSource& input, ParticleStep& step, BinaryOutput& output,
                        const ReadContext& context);

// Removes leading spaces and trailing spaces, line feeds and carriage returns.
void trim_blanks(std::string& text);
// Maps A to Z to a to z; other bytes stay.
void lowercase_in_place(std::string& text);

}  // namespace zuravavere
