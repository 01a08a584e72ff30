#include "conversion/convert_particle_file.h"

#include <string>

#include "common/tool_exit.h"
#include "conversion/header_reader.h"
#include "conversion/particle_writer.h"
#include "conversion/point_reader.h"
#include "conversion/report.h"

namespace zuravavere {

namespace {

void check_label_count(const ParticleStep& step, const ParticleFile& output,
                       std::string_view input_name) {
    if (step.label_count != output.header_label_count) {
        format_error("Error: " + std::string(input_name) + ": has " +
                     std::to_string(step.label_count) + " variables, the first input has " +
                     std::to_string(output.header_label_count) + "\n");
    }
}

}  // namespace

void convert_particle_file(TextSource& input, ParticleFile& output,
                           const InputDescription& description, const ConversionOptions& options) {
    const Report report(options.console, options.debug_mode, options.encoding,
                        description.progress);
    const ReadContext context{description.shown_name, report};
    BinaryOutput& binary = output.binary;
    auto block = binary.begin_block();

    ParticleStep step;
    read_step_header(input, step, context);
    if (description.first) {
        write_file_header(binary, step);
        output.header_label_count = step.label_count;
    } else {
        check_label_count(step, output, description.shown_name);
    }
    const std::int64_t fields_offset = reserve_block_fields(binary);
    stream_step_points(input, step, binary, options.position_scale, context);
    fill_block_fields(binary, fields_offset, description.step_number, step);
    // The block is on disk before its report lines say so.
    block.commit();

    report.trace_point_count(step.point_count);
    report.trace_writing();
    if (description.first) {
        report.trace_file_header(step.labels);
    }
    report.step_lines(description.step_number, step.time_mean, step.point_count);
    report.byte_counts(input.raw_offset(), binary.position());
}

}  // namespace zuravavere
