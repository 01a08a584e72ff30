#include "pipeline/parallel_conversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "common/file_failure.h"
#include "common/page_block.h"
#include "common/tool_exit.h"
#include "format/particle_format.h"
#include "output/stop_signals.h"
#include "pipeline/chunk_parser.h"
#include "pipeline/chunk_reader.h"
#include "pipeline/chunk_size.h"
#include "pipeline/ordered_writer.h"
#include "reader/header_reader.h"
#include "reader/input_bounds.h"
#include "reader/input_file.h"
#include "reader/input_warnings.h"
#include "reader/output_as_input.h"
#include "reader/point_reader.h"
#include "report/memory_console.h"
#include "report/report.h"

namespace zuravavere {

namespace {

// The test build makes chunks tiny, so that the tests cross chunk boundaries
// everywhere.
#ifdef ZURAVAVERE_TEST_CHUNK_BYTES
constexpr std::size_t kChunkBytes = ZURAVAVERE_TEST_CHUNK_BYTES;
#else
constexpr std::size_t kChunkBytes = kShippedChunkBytes;
#endif

// Chunks read and not yet written, at most: bounds the memory whatever the
// size of the inputs. Two per parser, so that a parser that finished early
// finds work while the writer waits for a slower one.
constexpr int kMaxChunksInFlight = 16;

// The header reader's buffer: enough for most headers and all of a small
// input in one read; the chunk reader reads the rest of the input straight
// into its chunks.
constexpr std::size_t kHeaderBufferBytes = std::size_t{16} << 10;

// How often the writer looks again for the next small input before it sleeps.
constexpr int kWriterSpinRounds = 200;

// An input whose paths take at most this many bytes is parsed by the reader.
constexpr std::size_t kInlineParseBytes = std::size_t{64} << 10;

// A slot's share of memory, half a large page for the usual chunk: room for
// the chunk and a line of up to a quarter of its size read after it, and for
// what its lines parse to while the values average seven bytes of text or
// more and the lines sixty-four; a chunk that needs more takes memory of its
// own.
constexpr std::size_t kSlotAlignment = 16;
constexpr std::size_t aligned_share(std::size_t bytes) {
    return bytes / kSlotAlignment * kSlotAlignment;
}
constexpr std::size_t kSlotTextBytes = aligned_share(kChunkBytes + kChunkBytes / 4);
constexpr std::size_t kSlotValueBytes = aligned_share(9 * kChunkBytes / 16);
constexpr std::size_t kSlotItemBytes = aligned_share(3 * kChunkBytes / 16);
constexpr std::size_t kSlotMemoryBytes = kSlotTextBytes + kSlotValueBytes + kSlotItemBytes;
static_assert(kSlotAlignment % alignof(float) == 0 && kSlotAlignment % alignof(LineItem) == 0);

// A line longer than a slot's text goes to the one-thread reader in pieces of
// that length, so that an endless line costs no memory beyond the slots'. At
// least a few KiB, so that the tiny chunks of a test build still grow for
// long lines.
constexpr std::size_t kLongestChunkBytes = std::max(kSlotTextBytes, std::size_t{16} << 10);
// A line the parsers take holds no word beyond a number's bound: only the
// one-thread reader refuses one, at any thread count.
static_assert(kLongestChunkBytes <= kMaxNumberBytes);

enum class SlotState { free, read, parsing, parsed };

// One chunk on its way from the reader through a parser to the writer. The
// first chunk of an input also carries what its header gave.
struct Slot {
    SlotState state = SlotState::free;
    bool first = false;
    bool parsed_by_reader = false;  // no parser needs to look at it
    // First only, in debug mode: the writer reads the header from this file,
    // with chunks starting after it, and holds no chunk of its own.
    int header_fd = -1;
    int interrupt_fd = -1;              // for the chunk reader, with header_fd
    std::exception_ptr open_failure;    // first only, and then the last chunk
    std::exception_ptr header_failure;  // the same
    std::exception_ptr parse_failure;
    std::string trace;  // the header's debug lines
    ParticleStep step;
    std::int64_t first_line = 1;  // of the first chunk
    LineLayout layout{0, false};
    GrowingArray<char> bytes;
    ChunkExtent extent;
    ParsedLines lines;

    void reset() {
        first = false;
        parsed_by_reader = false;
        header_fd = -1;
        interrupt_fd = -1;
        open_failure = nullptr;
        header_failure = nullptr;
        parse_failure = nullptr;
        trace.clear();
        extent = ChunkExtent{};
    }
};

}  // namespace

struct ParallelConversion::Pipeline {
    Pipeline(const std::vector<std::string>& names, const ConversionOptions& conversion_options)
        : input_names(names),
          options(conversion_options),
          slots(static_cast<std::size_t>(std::min(2 * options.threads + 2, kMaxChunksInFlight))),
          slot_memory(slots.size() * kSlotMemoryBytes),
          chunk_reader(kChunkBytes, kLongestChunkBytes),
          header_buffer(kHeaderBufferBytes) {
        // Each slot starts on its share of one block, so that a run touches
        // a few large pages instead of thousands of small ones.
        char* share = slot_memory.data();
        for (Slot& slot : slots) {
            slot.bytes.use_storage(share, kSlotTextBytes);
            slot.lines.values.use_storage(reinterpret_cast<float*>(share + kSlotTextBytes),
                                          kSlotValueBytes / sizeof(float));
            slot.lines.items.use_storage(
                reinterpret_cast<LineItem*>(share + kSlotTextBytes + kSlotValueBytes),
                kSlotItemBytes / sizeof(LineItem));
            share += kSlotMemoryBytes;
        }
    }

    // Reader thread.
    void read_inputs();
    bool read_input(std::size_t index);
    Slot* acquire_slot();
    void publish(Slot& slot);
    // Parser threads.
    void parse_chunks();
    static void parse_chunk(Slot& slot);
    // Writer, on the calling thread.
    Slot& wait_parsed();
    void read_header(Slot& slot, const ReadContext& context, ConsoleProgress* progress);
    void release(Slot& slot);
    void stop();

    const std::vector<std::string>& input_names;
    const ConversionOptions options;
    std::vector<Slot> slots;
    PageBlock slot_memory;
    ChunkReader chunk_reader;
    std::vector<char> header_buffer;

    std::mutex mutex;
    std::condition_variable space;   // the reader waits for a free slot or the writer
    std::condition_variable work;    // parsers wait for a chunk
    std::condition_variable parsed;  // the writer waits for the next chunk
    std::uint64_t read_count = 0;    // chunks handed to the parsers
    std::uint64_t parse_count = 0;   // chunks taken by a parser
    std::uint64_t write_count = 0;   // chunks written and released
    std::size_t writer_input = 0;    // the input the writer is at
    // In debug mode: the headers the writer has read, and whether the last
    // one failed.
    std::size_t headers_read = 0;
    bool header_failed = false;
    LineLayout writer_layout{0, false};
    bool stopping = false;
    std::optional<FileIdentity> output;  // once created
    bool reader_finished = false;
    std::exception_ptr reader_failure;
    std::vector<std::thread> threads;
    // Written to when the run stops, to wake a reader waiting on a pipe.
    int interrupt_pipe[2] = {-1, -1};

    std::size_t current_input = 0;  // writer only
    bool small_inputs = false;      // writer only: the last chunk was a whole small input
};

Slot* ParallelConversion::Pipeline::acquire_slot() {
    std::unique_lock lock(mutex);
    space.wait(lock, [this] { return stopping || read_count - write_count < slots.size(); });
    if (stopping) {
        return nullptr;
    }
    Slot& slot = slots[read_count % slots.size()];
    slot.reset();
    return &slot;
}

void ParallelConversion::Pipeline::publish(Slot& slot) {
    bool to_writer = false;
    {
        const std::lock_guard lock(mutex);
        // Straight to the writer when no parser has a chunk before it to take.
        to_writer = slot.parsed_by_reader && parse_count == read_count;
        slot.state = to_writer ? SlotState::parsed : SlotState::read;
        parse_count += to_writer ? 1 : 0;
        ++read_count;
    }
    if (to_writer) {
        parsed.notify_one();
    } else {
        work.notify_one();
    }
}

void ParallelConversion::Pipeline::read_inputs() {
    try {
        for (std::size_t i = 0; i < input_names.size() && read_input(i); ++i) {
        }
    } catch (const ChunkReader::Interrupted&) {
        // The run is over.
    } catch (...) {
        const std::lock_guard lock(mutex);
        reader_failure = std::current_exception();
    }
    {
        const std::lock_guard lock(mutex);
        reader_finished = true;
    }
    parsed.notify_all();
}

// False when reading stops: the input failed, or the run is over.
bool ParallelConversion::Pipeline::read_input(std::size_t index) {
    const std::string& name = input_names[index];
    // A later input may be the output under another name, which can be
    // told only once the output exists.
    std::optional<FileIdentity> output_identity;
    if (index > 0) {
        std::unique_lock lock(mutex);
        space.wait(lock, [&] { return stopping || output.has_value(); });
        if (stopping) {
            return false;
        }
        output_identity = output;
    }
    // Opening or reading a pipe or a device ahead may block, or take what
    // another reader was to get: such an input waits for its turn.
    struct stat status;
    const bool regular = ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    if (!regular) {
        std::unique_lock lock(mutex);
        space.wait(lock, [&] { return stopping || writer_input >= index; });
        if (stopping) {
            return false;
        }
    }
    Slot* slot = acquire_slot();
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
        publish(*slot);
        return false;
    }

    LineLayout layout{0, false};
    if (options.debug_mode) {
        // Its debug lines, as many as the header has lines, would have to
        // wait in memory for the input's turn: the writer reads the header
        // then, printing them, and the chunks start after it.
        slot->header_fd = file->fd();
        slot->interrupt_fd = regular ? -1 : interrupt_pipe[0];
        slot->parsed_by_reader = true;
        slot->lines.items.clear();
        slot->lines.values.clear();
        slot->lines.complete = true;
        slot->lines.line_count = 0;
        publish(*slot);
        {
            std::unique_lock lock(mutex);
            space.wait(lock, [&] { return stopping || headers_read > index; });
            if (stopping || header_failed) {
                return false;
            }
            layout = writer_layout;
        }
        slot = acquire_slot();
        if (slot == nullptr) {
            return false;
        }
    } else {
        MemoryConsole trace;
        {
            const Report report(trace.file(), options.debug_mode);
            const ReadContext context{name, report};
            TextSource source(file->fd(), std::move(header_buffer));
            source.set_input_name(name);
            slot->step = ParticleStep{};
            try {
                read_step_header(source, slot->step, context);
                chunk_reader.start(file->fd(), source, regular ? -1 : interrupt_pipe[0]);
                slot->first_line = source.line_number();
            } catch (...) {
                slot->header_failure = std::current_exception();
            }
            header_buffer = source.release_buffer();
        }
        slot->trace = trace.take();
        if (slot->header_failure) {
            slot->extent.last = true;
            slot->parsed_by_reader = true;
            publish(*slot);
            return false;
        }
        layout = LineLayout{format::kPositionWords + std::int64_t{slot->step.label_count},
                            slot->step.major_version == 2};
    }

    for (;;) {
        slot->layout = layout;
        slot->extent = chunk_reader.next(slot->bytes);
        const bool last = slot->extent.last;
        if (slot->first && last && slot->extent.size <= kInlineParseBytes) {
            // A small input whole: handing it to a parser would cost more
            // than parsing it here, and a series of them keeps the parsers
            // waiting on the reader anyway.
            parse_chunk(*slot);
            slot->parsed_by_reader = true;
        }
        publish(*slot);
        if (last) {
            return true;
        }
        slot = acquire_slot();
        if (slot == nullptr) {
            return false;
        }
    }
}

void ParallelConversion::Pipeline::parse_chunk(Slot& slot) {
    try {
        if (slot.extent.inside_line) {
            // A piece of a line longer than a chunk may be: the one-thread
            // reader reads the line, in bounded memory.
            slot.lines.items.clear();
            slot.lines.values.clear();
            slot.lines.complete = false;
            return;
        }
        const char* begin = slot.bytes.data();
        parse_lines(begin, begin + slot.extent.size, slot.layout, slot.lines);
    } catch (...) {
        slot.parse_failure = std::current_exception();
    }
}

void ParallelConversion::Pipeline::parse_chunks() {
    for (;;) {
        Slot* slot = nullptr;
        {
            std::unique_lock lock(mutex);
            work.wait(lock, [this] { return stopping || parse_count < read_count; });
            if (stopping) {
                return;
            }
            slot = &slots[parse_count % slots.size()];
            ++parse_count;
            slot->state = SlotState::parsing;
        }
        if (!slot->parsed_by_reader) {
            parse_chunk(*slot);
        }
        {
            const std::lock_guard lock(mutex);
            slot->state = SlotState::parsed;
        }
        parsed.notify_one();
    }
}

Slot& ParallelConversion::Pipeline::wait_parsed() {
    std::unique_lock lock(mutex);
    Slot& slot = slots[write_count % slots.size()];
    // The writer's own chunk, read and not taken by a parser yet: parsing it
    // here beats waiting for a parser to come to it.
    if (slot.state == SlotState::read && parse_count == write_count) {
        ++parse_count;
        slot.state = SlotState::parsing;
        lock.unlock();
        if (!slot.parsed_by_reader) {
            parse_chunk(slot);
        }
        lock.lock();
        slot.state = SlotState::parsed;
    }
    const auto ready = [&] {
        return slot.state == SlotState::parsed || (reader_finished && write_count == read_count);
    };
    if (small_inputs) {
        // Small inputs come whole in one chunk each, which the reader parses:
        // the next is usually a few microseconds away, and sleeping until the
        // reader wakes the writer would cost more than the input itself.
        for (int round = 0; round < kWriterSpinRounds && !ready(); ++round) {
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
        }
    }
    parsed.wait(lock, ready);
    if (slot.state != SlotState::parsed) {
        if (reader_failure) {
            std::rethrow_exception(reader_failure);
        }
        fatal_error("input file read error");
    }
    return slot;
}

// The reader thread waits meanwhile, and goes on with the chunks after the
// header, or stops where it failed.
void ParallelConversion::Pipeline::read_header(Slot& slot, const ReadContext& context,
                                               ConsoleProgress* progress) {
    TextSource source(slot.header_fd, std::move(header_buffer));
    source.set_input_name(context.input_name);
    source.set_progress(progress);
    slot.step = ParticleStep{};
    try {
        read_step_header(source, slot.step, context);
        chunk_reader.start(slot.header_fd, source, slot.interrupt_fd);
        slot.first_line = source.line_number();
    } catch (...) {
        slot.header_failure = std::current_exception();
    }
    header_buffer = source.release_buffer();
    {
        const std::lock_guard lock(mutex);
        ++headers_read;
        header_failed = slot.header_failure != nullptr;
        writer_layout = {format::kPositionWords + std::int64_t{slot.step.label_count},
                         slot.step.major_version == 2};
    }
    space.notify_all();
}

void ParallelConversion::Pipeline::release(Slot& slot) {
    small_inputs = slot.parsed_by_reader;
    {
        const std::lock_guard lock(mutex);
        slot.state = SlotState::free;
        ++write_count;
    }
    space.notify_all();
}

void ParallelConversion::Pipeline::stop() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    if (interrupt_pipe[1] >= 0) {
        const char byte = 0;
        (void)!::write(interrupt_pipe[1], &byte, 1);
    }
    space.notify_all();
    work.notify_all();
    parsed.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int& fd : interrupt_pipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

namespace {

// Hands the one-thread reader the rest of an input from the chunks: the
// current one from an offset, then the next ones as the pipeline delivers them.
class ChunkSupplier : public ByteSupplier {
  public:
    ChunkSupplier(Slot& slot, std::size_t offset, std::function<Slot&(Slot&)> next,
                  std::string_view input_name)
        : slot_(&slot), offset_(offset), next_(std::move(next)), input_name_(input_name) {}

    std::size_t supply(char* destination, std::size_t capacity) override {
        for (;;) {
            if (offset_ < slot_->extent.size) {
                const std::size_t count = std::min(capacity, slot_->extent.size - offset_);
                std::memcpy(destination, slot_->bytes.data() + offset_, count);
                offset_ += count;
                return count;
            }
            if (slot_->extent.last) {
                if (slot_->extent.read_failed) {
                    file_failure(input_name_, slot_->extent.read_error, "input file read error");
                }
                return 0;
            }
            slot_ = &next_(*slot_);
            offset_ = 0;
        }
    }
    // The chunk it is at: after the end of the input, the input's last.
    Slot& slot() const noexcept { return *slot_; }

  private:
    Slot* slot_;
    std::size_t offset_;
    std::function<Slot&(Slot&)> next_;
    std::string_view input_name_;
};

}  // namespace

ParallelConversion::ParallelConversion(const std::vector<std::string>& input_names,
                                       const ConversionOptions& options)
    : pipeline_(std::make_unique<Pipeline>(input_names, options)) {
    Pipeline& p = *pipeline_;
    if (::pipe2(p.interrupt_pipe, O_CLOEXEC) != 0) {
        // Then a reader waiting on a pipe is only ended by the pipe.
        p.interrupt_pipe[0] = p.interrupt_pipe[1] = -1;
    }
    try {
        // Only the calling thread, which writes the output, takes a stop
        // signal: then it never writes after the output is cut back.
        const StopSignalsBlocked blocked;
        p.threads.emplace_back([&p] { p.read_inputs(); });
        for (int i = 0; i < options.threads; ++i) {
            p.threads.emplace_back([&p] { p.parse_chunks(); });
        }
    } catch (...) {
        p.stop();
        throw;
    }
}

ParallelConversion::~ParallelConversion() {
    pipeline_->stop();
}

void ParallelConversion::open_next() {
    Pipeline& p = *pipeline_;
    {
        const std::lock_guard lock(p.mutex);
        p.writer_input = p.current_input;
    }
    p.space.notify_all();
    Slot& slot = p.wait_parsed();
    if (slot.open_failure) {
        std::rethrow_exception(slot.open_failure);
    }
}

void ParallelConversion::output_opened(const FileIdentity& output) {
    Pipeline& p = *pipeline_;
    {
        const std::lock_guard lock(p.mutex);
        p.output = output;
    }
    p.space.notify_all();
}

void ParallelConversion::convert_next(ParticleFile& output, const InputDescription& description) {
    Pipeline& p = *pipeline_;
    const ConversionOptions& options = p.options;
    const Report report(options.console, options.debug_mode, options.encoding,
                        description.progress);
    const ReadContext context{description.shown_name, report};

    Slot* slot = &p.wait_parsed();
    if (slot->header_fd >= 0) {
        p.read_header(*slot, context, description.progress);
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
            const char* bytes = slot->bytes.data();
            SourcePosition start;
            start.offset = slot->extent.start.offset + static_cast<std::int64_t>(resume);
            start.line_number = line + std::count(bytes, bytes + resume, '\n');
            start.after_line_feed =
                resume == 0 ? slot->extent.start.after_line_feed : bytes[resume - 1] == '\n';
            ChunkSupplier supplier(
                *slot, resume,
                [&p](Slot& done) -> Slot& {
                    p.release(done);
                    return p.wait_parsed();
                },
                description.shown_name);
            TextSource source(supplier, start);
            source.set_progress(description.progress);
            resume_step_points(source, step, output.binary(), options.position_scale, context,
                               writer.state());
            bytes_read = source.raw_offset();
            p.release(supplier.slot());
            break;
        }
        line += slot->lines.line_count;
        bytes_read = slot->extent.start.offset + static_cast<std::int64_t>(slot->extent.size);
        if (description.progress != nullptr) {
            description.progress->update(bytes_read);
        }
        const bool last = slot->extent.last;
        p.release(*slot);
        if (last) {
            finish_step(step, writer.state());
            break;
        }
        slot = &p.wait_parsed();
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
