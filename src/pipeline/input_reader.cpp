#include "pipeline/input_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <exception>
#include <optional>
#include <utility>

#include "format/particle_format.h"
#include "pipeline/slot_memory.h"
#include "reader/header_reader.h"
#include "reader/input_file.h"
#include "reader/output_as_input.h"
#include "reader/text_source.h"
#include "report/memory_console.h"
#include "report/report.h"

namespace zuravavere {

namespace {

// The header reader's buffer: enough for most headers and all of a small
// input in one read; the chunk reader reads the rest of the input straight
// into its chunks.
constexpr std::size_t kHeaderBufferBytes = std::size_t{16} << 10;

// An input whose paths take at most this many bytes is parsed by the reader.
constexpr std::size_t kInlineParseBytes = std::size_t{64} << 10;

LineLayout point_line_layout(const ParticleStep& step) {
    return {format::kPositionWords + std::int64_t{step.label_count}, step.major_version == 2};
}

}  // namespace

InputReader::InputReader(const std::vector<std::string>& input_names,
                         const ConversionOptions& options, SlotRing& slots)
    : input_names_(input_names),
      debug_mode_(options.debug_mode),
      slots_(slots),
      chunk_reader_(kChunkBytes, kLongestChunkBytes),
      header_buffer_(kHeaderBufferBytes) {
    if (::pipe2(interrupt_pipe_, O_CLOEXEC) != 0) {
        // Then a reader waiting on a pipe is only ended by the pipe.
        interrupt_pipe_[0] = interrupt_pipe_[1] = -1;
    }
}

InputReader::~InputReader() {
    for (const int fd : interrupt_pipe_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void InputReader::stop() {
    turns_.stop();
    if (interrupt_pipe_[1] >= 0) {
        const char byte = 0;
        (void)!::write(interrupt_pipe_[1], &byte, 1);
    }
}

void InputReader::read_inputs() {
    std::exception_ptr failure;
    try {
        // The run's checks come before any input is opened.
        const bool writer_started = turns_.wait_for_writer_at(0);
        for (std::size_t i = 0; writer_started && i < input_names_.size() && read_input(i); ++i) {
        }
    } catch (const ChunkReader::Interrupted&) {
        // The run is over.
    } catch (...) {
        failure = std::current_exception();
    }
    slots_.finish_reading(failure);
}

bool InputReader::read_input(std::size_t index) {
    const std::string& name = input_names_[index];
    // A later input may be the output under another name, which can be
    // told only once the output exists.
    std::optional<FileIdentity> output_identity;
    if (index > 0) {
        output_identity = turns_.wait_for_output();
        if (!output_identity) {
            return false;
        }
    }
    // Opening or reading a pipe or a device ahead may block, or take what
    // another reader was to get: such an input waits for its turn.
    struct stat status;
    const bool regular = ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    if (!regular && !turns_.wait_for_writer_at(index)) {
        return false;
    }
    Slot* slot = slots_.acquire();
    if (slot == nullptr) {
        return false;
    }
    slot->first = true;
    std::optional<InputFile> file;
    try {
        file.emplace(name);
        if (output_identity) {
            refuse_the_output_as_input(file->fd(), *output_identity);
        }
    } catch (...) {
        slot->open_failure = std::current_exception();
        slot->extent.last = true;
        slot->parsed_by_reader = true;
        slots_.publish(*slot);
        return false;
    }

    const int interrupt_fd = regular ? -1 : interrupt_pipe_[0];
    LineLayout layout{0, false};
    if (debug_mode_) {
        if (!hand_header_to_writer(*slot, file->fd(), interrupt_fd, index, layout)) {
            return false;
        }
        slot = slots_.acquire();
        if (slot == nullptr) {
            return false;
        }
    } else if (!read_header_ahead(*slot, file->fd(), interrupt_fd, name, layout)) {
        return false;
    }
    // The file stays open until its last chunk is read.
    return read_chunks(slot, layout);
}

bool InputReader::read_header_ahead(Slot& slot, int fd, int interrupt_fd, const std::string& name,
                                    LineLayout& layout) {
    MemoryConsole trace;
    {
        const Report report(trace.file(), debug_mode_);
        start_input(slot, fd, interrupt_fd, ReadContext{name, report}, nullptr);
    }
    slot.trace = trace.take();
    if (slot.header_failure) {
        slot.extent.last = true;
        slot.parsed_by_reader = true;
        slots_.publish(slot);
        return false;
    }
    layout = point_line_layout(slot.step);
    return true;
}

bool InputReader::hand_header_to_writer(Slot& slot, int fd, int interrupt_fd, std::size_t index,
                                        LineLayout& layout) {
    slot.header_fd = fd;
    slot.interrupt_fd = interrupt_fd;
    slot.parsed_by_reader = true;
    slot.lines.items.clear();
    slot.lines.values.clear();
    slot.lines.complete = true;
    slot.lines.line_count = 0;
    slots_.publish(slot);
    const std::optional<LineLayout> read = turns_.wait_for_header(index);
    if (!read) {
        return false;
    }
    layout = *read;
    return true;
}

void InputReader::read_header_at_turn(Slot& slot, const ReadContext& context,
                                      ConsoleProgress* progress) {
    start_input(slot, slot.header_fd, slot.interrupt_fd, context, progress);
    turns_.header_read(slot.header_failure != nullptr, point_line_layout(slot.step));
}

void InputReader::start_input(Slot& slot, int fd, int interrupt_fd, const ReadContext& context,
                              ConsoleProgress* progress) {
    TextSource source(fd, std::move(header_buffer_));
    source.set_input_name(context.input_name);
    source.set_progress(progress);
    slot.step = ParticleStep{};
    try {
        read_step_header(source, slot.step, context);
        chunk_reader_.start(fd, source, interrupt_fd);
        slot.first_line = source.line_number();
    } catch (...) {
        slot.header_failure = std::current_exception();
    }
    header_buffer_ = source.release_buffer();
}

bool InputReader::read_chunks(Slot* slot, const LineLayout& layout) {
    for (;;) {
        slot->layout = layout;
        slot->extent = chunk_reader_.next(slot->bytes);
        const bool last = slot->extent.last;
        if (slot->first && last && slot->extent.size <= kInlineParseBytes) {
            // A small input whole: handing it to a parser would cost more
            // than parsing it here, and a series of them keeps the parsers
            // waiting on the reader anyway.
            slot->parse();
            slot->parsed_by_reader = true;
        }
        slots_.publish(*slot);
        if (last) {
            return true;
        }
        slot = slots_.acquire();
        if (slot == nullptr) {
            return false;
        }
    }
}

}  // namespace zuravavere
