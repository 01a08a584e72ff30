/*
 * Frames one input's points: the constructor writes what precedes them, and finish fills the
 * reserved fields, then commits.
 */
#include "output/step_block.h"

#include "common/tool_exit.h"
#include "output/particle_writer.h"

namespace zuravavere {

StepBlock::StepBlock(ParticleFile& file, const ParticleStep& step, bool first,
                     std::string_view input_name)
    : output_(file.binary_), checkpoint_(file.binary_) {
    if (first) {
        write_file_header(output_, step);
        file.header_label_count_ = step.label_count;
    } else if (step.label_count != file.header_label_count_) {
        // If the first input has 5 variables, one with 4 fails here, before its fields are
        // reserved.
        format_error("Error: " + std::string(input_name) + ": has " +
                     std::to_string(step.label_count) + " variables, the first input has " +
                     std::to_string(file.header_label_count_) + "\n");
    }
    fields_offset_ = reserve_block_fields(output_);
}

void StepBlock::finish(std::int32_t step_number, const ParticleStep& step) {
    fill_block_fields(output_, fields_offset_, step_number, step);
    // Comes last, so that a failure while filling the fields leaves the block uncommitted.
    checkpoint_.commit();
}

}  // namespace zuravavere
