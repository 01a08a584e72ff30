#include "pipeline/parallel_conversion.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>

#include "common/stop_signals.h"
#include "pipeline/address_space_reserve.h"
#include "pipeline/chunk_supplier.h"
#include "pipeline/input_reader.h"
#include "pipeline/ordered_writer.h"
#include "pipeline/slot.h"
#include "pipeline/slot_ring.h"
#include "pipeline/worker_threads.h"
#include "reader/input_warnings.h"
#include "reader/point_reader.h"
#include "reader/text_source.h"
#include "report/report.h"

namespace zuravavere {

struct ParallelConversion::Pipeline {
    Pipeline(const std::vector<std::string>& input_names,
             const ConversionOptions& conversion_options)
        : options(conversion_options),
          slots(options.threads),
          reader(input_names, options, slots),
          workers(options.start_thread) {}

    // Wakes every thread and joins it; what was read ahead is dropped.
    void stop() {
        slots.stop();
        reader.stop();
        workers.join();
    }

    const ConversionOptions options;
    SlotRing slots;
    InputReader reader;
    WorkerThreads workers;
    int parser_threads = 0;
    int start_error = 0;
    std::size_t current_input = 0;  // the input the writer is at
};

namespace {

// The reading thread: every input, once the writer has come to the first.
void* read_inputs(void* reader) {
    static_cast<InputReader*>(reader)->read_inputs();
    return nullptr;
}

// A parser thread: takes the next filled slot, whichever it is, until the run
// stops.
void* parse_slots(void* ring) {
    SlotRing& slots = *static_cast<SlotRing*>(ring);
    while (Slot* slot = slots.take_to_parse()) {
        if (!slot->parsed_by_reader) {
            slot->parse();
        }
        slots.parsed(*slot);
    }
    return nullptr;
}

// Where the one-thread reader goes on in SLOT, whose chunk starts at line
// LINE: after its first RESUME bytes, the end of the last line written.
SourcePosition resume_position(const Slot& slot, std::size_t resume, std::int64_t line) {
    const char* bytes = slot.bytes.data();
    SourcePosition start;
    start.offset = slot.extent.start.offset + static_cast<std::int64_t>(resume);
    start.line_number = line + std::count(bytes, bytes + resume, '\n');
    start.after_line_feed =
        resume == 0 ? slot.extent.start.after_line_feed : bytes[resume - 1] == '\n';
    return start;
}

}  // namespace

ParallelConversion::ParallelConversion(const std::vector<std::string>& input_names,
                                       const ConversionOptions& options)
    : pipeline_(std::make_unique<Pipeline>(input_names, options)) {
    Pipeline& p = *pipeline_;
    try {
        // The writing thread's share first: threads that would leave the run
        // short of it do not start.
        const AddressSpaceReserve writer_share(kWriterAddressSpaceBytes);
        if (!writer_share.held()) {
            p.start_error = ENOMEM;
            return;
        }
        // Only the calling thread, which writes the output, takes a stop
        // signal: then it never writes after the output is cut back.
        const StopSignalsBlocked blocked;
        // Where one thread could not start, the next would hardly fare
        // better: the run goes on with those that did.
        p.start_error = p.workers.start(read_inputs, &p.reader);
        for (int i = 0; i < options.threads && p.start_error == 0; ++i) {
            p.start_error = p.workers.start(parse_slots, &p.slots);
            p.parser_threads += p.start_error == 0 ? 1 : 0;
        }
    } catch (...) {
        p.stop();
        throw;
    }
}

ParallelConversion::~ParallelConversion() {
    pipeline_->stop();
}

int ParallelConversion::parser_threads() const noexcept {
    return pipeline_->parser_threads;
}

int ParallelConversion::start_error() const noexcept {
    return pipeline_->start_error;
}

void ParallelConversion::open_next() {
    Pipeline& p = *pipeline_;
    p.reader.writer_at(p.current_input);
    const Slot& slot = p.slots.wait_parsed();
    if (slot.open_failure) {
        std::rethrow_exception(slot.open_failure);
    }
}

void ParallelConversion::output_opened(const FileIdentity& output) {
    pipeline_->reader.output_opened(output);
}

void ParallelConversion::convert_next(ParticleFile& output, const InputDescription& description) {
    Pipeline& p = *pipeline_;
    const ConversionOptions& options = p.options;
    const Report report(options.console, options.debug_mode, options.encoding,
                        description.progress);
    const ReadContext context{description.shown_name, report};

    Slot* slot = &p.slots.wait_parsed();
    if (slot->header_fd >= 0) {
        p.reader.read_header_at_turn(*slot, context, description.progress);
    }
    report.text(slot->trace);
    if (slot->header_failure) {
        std::rethrow_exception(slot->header_failure);
    }
    ParticleStep step = std::move(slot->step);
    StepBlock block(output, step, description.first, description.shown_name);
    if (description.warnings != nullptr) {
        description.warnings->header_accepted(report, description.shown_name, step,
                                              description.first);
    }

    OrderedWriter writer(step, output.binary(), options.position_scale);
    std::int64_t line = slot->first_line;
    std::int64_t bytes_read = 0;
    for (;;) {
        if (slot->parse_failure) {
            std::rethrow_exception(slot->parse_failure);
        }
        const std::size_t written = writer.write_chunk(slot->lines, line, slot->extent.last);
        if (!writer.fits() || slot->extent.read_failed) {
            // The one-thread reader goes on after the last line written.
            const std::size_t resume = written == 0 ? 0 : slot->lines.items[written - 1].end;
            ChunkSupplier supplier(p.slots, *slot, resume, description.shown_name);
            TextSource source(supplier, resume_position(*slot, resume, line));
            source.set_progress(description.progress);
            resume_step_points(source, step, output.binary(), options.position_scale, context,
                               writer.state());
            bytes_read = source.raw_offset();
            p.slots.release(supplier.slot());
            break;
        }
        line += slot->lines.line_count;
        bytes_read = slot->extent.start.offset + static_cast<std::int64_t>(slot->extent.size);
        if (description.progress != nullptr) {
            description.progress->update(bytes_read);
        }
        const bool last = slot->extent.last;
        p.slots.release(*slot);
        if (last) {
            finish_step(step, writer.state());
            break;
        }
        slot = &p.slots.wait_parsed();
    }
    block.finish(description.step_number, step);
    if (description.warnings != nullptr) {
        description.warnings->points_written(report, description.shown_name, step,
                                             options.position_scale);
    }
    report.block_written({description.step_number, step.time_mean, step.point_count,
                          description.first ? &step.labels : nullptr, bytes_read,
                          output.binary().position()});
    ++p.current_input;
}

}  // namespace zuravavere
