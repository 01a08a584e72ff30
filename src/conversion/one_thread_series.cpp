/*
 * Converts one input per pair of calls, open_next() and then convert_next(), with no other thread
 * involved. The header is parsed into a step, the points then stream straight into the output
 * between the block's construction and its finish(), and the report comes last. One read buffer is
 * lent to each text source in turn.
 */
#include "conversion/one_thread_series.h"

#include <utility>

#include "output/particle_step.h"
#include "reader/field_reader.h"
#include "reader/header_reader.h"
#include "reader/input_warnings.h"
#include "reader/output_as_input.h"
#include "reader/point_reader.h"
#include "reader/text_source.h"
#include "report/report.h"

namespace zuravavere {

void OneThreadSeries::open_next() {
    // The index advances without a bounds check, so there may be at most one call per name.
    input_.emplace(input_names_[next_input_++]);
    // Empty while the first input is opened, since the output is created after that.
    if (output_) {
        refuse_the_output_as_input(input_->fd(), *output_);
    }
}

void OneThreadSeries::convert_next(ParticleFile& output, const InputDescription& description) {
    // The input is closed once converted, also when converting it fails.
    struct ClosedAtEnd {
        std::optional<InputFile>& input;
        // Declared before the source, so it runs after the source is gone and the descriptor
        // outlasts its reader.
        ~ClosedAtEnd() { input.reset(); }
    } const closed_at_end{input_};
    TextSource source(input_->fd(), std::move(read_buffer_));
    source.set_progress(description.progress);
    source.set_input_name(description.shown_name);
    const Report report(options_.console, options_.debug_mode, options_.encoding,
                        description.progress);
    const ReadContext context{description.shown_name, report};

    ParticleStep step;
    read_step_header(source, step, context);
    // The header has to be read first: the block is built from the parsed step.
    StepBlock block(output, step, description.first, description.shown_name);
    if (description.warnings != nullptr) {
        description.warnings->header_accepted(report, description.shown_name, step,
                                              description.first);
    }
    stream_step_points(source, step, output.binary(), options_.position_scale, context);
    block.finish(description.step_number, step);
    if (description.warnings != nullptr) {
        description.warnings->points_written(report, description.shown_name, step,
                                             options_.position_scale);
    }
    report.block_written({description.step_number, step.time_mean, step.point_count,
                          description.first ? &step.labels : nullptr, source.raw_offset(),
                          output.binary().position()});
    // Reached on success alone; after a failure the buffer is not handed back.
    read_buffer_ = source.release_buffer();
}

}  // namespace zuravavere
