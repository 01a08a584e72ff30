// Converts one input: reads it, writes the file header (first input only) and
// its step block, and prints the report lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "conversion/binary_output.h"
#include "conversion/text_source.h"
#include "front_end/run_settings.h"

namespace zuravavere {

// The output of a run and the record width its header announced.
struct ParticleFile {
    explicit ParticleFile(const std::string& path) : binary(path) {}
    BinaryOutput binary;
    std::int32_t header_label_count = 0;
};

// Returns 1 once the input's block is complete. On any failure the output is
// cut back to where this input began and the failure propagates.
int convert_particle_file(TextSource& input, ParticleFile& output, int index,
                          const RunSettings& settings, std::FILE* console);

}  // namespace zuravavere
