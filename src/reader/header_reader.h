// Reads the part of a particle-path file before its first path: the format
// word and version, the tags of version 2 and the variable names.
#pragma once

#include <string>

#include "output/particle_step.h"
#include "reader/field_reader.h"
#include "reader/text_source.h"

namespace zuravavere {

// Fills STEP up to the first path, printing the debug lines as it goes. Ends
// the run for a file that is not a usable particle-path file.
void read_step_header(TextSource& input, ParticleStep& step, const ReadContext& context);

// Removes leading spaces and trailing spaces, line feeds and carriage returns.
void trim_blanks(std::string& text);
// Maps A to Z to a to z; other bytes stay.
void lowercase_in_place(std::string& text);

}  // namespace zuravavere
