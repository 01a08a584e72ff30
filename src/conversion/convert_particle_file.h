// Converts one input: reads it, appends its block (after the file header, for
// the first input) and prints its report lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/japanese_text.h"
#include "conversion/binary_output.h"
#include "conversion/console_progress.h"
#include "conversion/particle_step.h"
#include "conversion/report.h"
#include "conversion/text_source.h"

namespace zuravavere {

// What the conversion needs to know of the run as a whole.
struct ConversionOptions {
    bool debug_mode = false;
    std::FILE* console = stdout;
    // x, y and z are multiplied by it; 1 changes no bit.
    float position_scale = 1.0f;
    ConsoleEncoding encoding = ConsoleEncoding::shift_jis;
    // Parser threads; 1 reads and writes every input on the calling thread alone.
    int threads = 1;
};

// What it needs to know of one input.
struct InputDescription {
    std::string_view shown_name;  // as the console and error messages show it
    std::int32_t step_number = 0;
    bool first = false;                   // the first input also writes the file header
    ConsoleProgress* progress = nullptr;  // shown while it is read, if at all
};

// The output of a run and the record width its header announced.
struct ParticleFile {
    explicit ParticleFile(const std::string& path,
                          format::ByteOrder order = format::ByteOrder::plain)
        : binary(path, order) {}
    BinaryOutput binary;
    std::int32_t header_label_count = 0;
};

// The parts of a block either way of reading shares. The first: the file
// header for the first input, else the check that the width is the first
// input's; then the block's leading fields, reserved. Returns their offset.
std::int64_t start_step_block(ParticleFile& output, const ParticleStep& step,
                              const InputDescription& description);
// The last: fills the leading fields, commits the block and prints the lines
// that report it.
void finish_step_block(ParticleFile& output, BlockCheckpoint& block, std::int64_t fields_offset,
                       const ParticleStep& step, const InputDescription& description,
                       const Report& report, std::int64_t bytes_read);

// Appends INPUT's block to OUTPUT and reports it. On any failure the output
// is cut back to where this input began and the failure propagates.
void convert_particle_file(TextSource& input, ParticleFile& output,
                           const InputDescription& description, const ConversionOptions& options);

}  // namespace zuravavere
