#include "conversion/convert_particle_file.h"

#include <cinttypes>
#include <string>

#include "common/tool_exit.h"
#include "conversion/particle_reader.h"
#include "conversion/particle_writer.h"
#include "conversion/step_number.h"

namespace zuravavere {

namespace {

// The bytes-read and bytes-written report lines, in Shift-JIS.
constexpr const char* kBytesReadLine =
    "%" PRId64 " \x83\x6F\x83\x43\x83\x67\x93\xC7\x82\xDD\x82\xDC\x82\xB5\x82\xBD\n";
constexpr const char* kBytesWrittenLine =
    "%" PRId64
    " \x83\x6F\x83\x43\x83\x67\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD\n";

void check_label_count(const ParticleStep& step, const ParticleFile& output,
                       const std::string& input_name) {
    if (step.label_count != output.header_label_count) {
        format_error("Error: " + input_name + ": has " + std::to_string(step.label_count) +
                     " variables, the first input has " +
                     std::to_string(output.header_label_count) + "\n");
    }
}

}  // namespace

int convert_particle_file(TextSource& input, ParticleFile& output, int index,
                          const RunSettings& settings, std::FILE* console) {
    const std::string& input_name = settings.input_names[index];
    const ReadContext context{input_name, settings.debug_mode, console};
    BinaryOutput& binary = output.binary;
    const std::int64_t input_start = binary.position();
    try {
        ParticleStep step;
        read_step_header(input, step, context);
        if (index == 0) {
            write_file_header(binary, step);
            output.header_label_count = step.label_count;
        } else {
            check_label_count(step, output, input_name);
        }
        const std::int64_t block_offset = begin_step_block(binary);
        stream_step_points(input, step, binary, context);
        const std::int32_t number = step_number(settings.step_texts[index]);
        finish_step_block(binary, block_offset, number, step);

        if (settings.debug_mode) {
            std::fprintf(console, "TOTAL_PTCL: %d\n", step.point_count);
            std::fputs("writing...\n", console);
            if (index == 0) {
                print_file_header_trace(console, step);
            }
        }
        print_step_report(console, number, step);
        std::fprintf(console, kBytesReadLine, input.raw_offset());
        std::fprintf(console, kBytesWrittenLine, binary.position());
    } catch (...) {
        binary.cut_back(input_start);
        throw;
    }
    return 1;
}

}  // namespace zuravavere
