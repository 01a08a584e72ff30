/*
 * Turns one input into one block of the output: the step header is read, the block's leading
 * fields are reserved, the points are streamed, and then the fields are filled in and the block is
 * committed. ParticleFile carries the label count from call to call, so the input described as
 * first has to be converted before the others.
 */
#include "conversion/convert_particle_file.h"

#include <string>

#include "common/tool_exit.h"
#include "conversion/header_reader.h"
#include "conversion/particle_writer.h"
#include "conversion/point_reader.h"
#include "conversion/report.h"

namespace zuravavere {

namespace {

// The file header is written for the first input only, so a later step must match its label count:
// after a first input with 5 labels, one with 6 ends the run with status 1.
void check_label_count(const ParticleStep& step, const ParticleFile& output,
                       std::string_view input_name) {
    if (step.label_count != output.header_label_count) {
        format_error("Error: " + std::string(input_name) + ": has " +
                     std::to_string(step.label_count) + " variables, the first input has " +
                     std::to_string(output.header_label_count) + "\n");
    }
}

}  // namespace

// Returns the offset of the reserved fields, which finish_step_block needs to fill them in once
// the points have been written behind them.
std::int64_t start_step_block(ParticleFile& output, const ParticleStep& step,
                              const InputDescription& description) {
    BinaryOutput& binary = output.binary;
    if (description.first) {
        write_file_header(binary, step);
        output.header_label_count = step.label_count;
    } else {
        check_label_count(step, output, description.shown_name);
    }
    return reserve_block_fields(binary);
}

void finish_step_block(ParticleFile& output, BlockCheckpoint& block, std::int64_t fields_offset,
                       const ParticleStep& step, const InputDescription& description,
                       const Report& report, std::int64_t bytes_read) {
    BinaryOutput& binary = output.binary;
    fill_block_fields(binary, fields_offset, description.step_number, step);
    // The block is on disk before its report lines say so.
    block.commit();

    report.trace_point_count(step.point_count);
    report.trace_writing();
    if (description.first) {
        report.trace_file_header(step.labels);
    }
    report.step_lines(description.step_number, step.time_mean, step.point_count);
    // The second count is the length of the whole output so far, earlier blocks included, whereas
    // bytes_read comes from this input alone.
    report.byte_counts(bytes_read, binary.position());
}

void convert_particle_file(TextSource& input, ParticleFile& output,
                           const InputDescription& description, const ConversionOptions& options) {
    const Report report(options.console, options.debug_mode, options.encoding,
                        description.progress);
    const ReadContext context{description.shown_name, report};
    // Begun before anything is written for this input, so the file header of a first input falls
    // inside the block too.
    auto block = output.binary.begin_block();

    ParticleStep step;
    read_step_header(input, step, context);
    const std::int64_t fields_offset = start_step_block(output, step, description);
    stream_step_points(input, step, output.binary, options.position_scale, context);
    finish_step_block(output, block, fields_offset, step, description, report, input.raw_offset());
}

}  // namespace zuravavere
