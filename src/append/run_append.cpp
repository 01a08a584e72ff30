/*
 * Appends text and binary inputs to OUT in their given order, leaving out steps that OUT already
 * covers unless settings say to take all. Control goes from run() to run_inside(), which looks at
 * the inputs, opens and scans OUT, plans the whole run and only then writes. open_out() must come
 * before plan(), because the skip rule needs OUT's greatest step, and plan() before the series is
 * made, because it collects the text names the series converts. The state in out_ ties the inputs
 * together: whichever block first reaches a new OUT brings the header, and later binary inputs are
 * checked against its labels.
 */
#include "append/run_append.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "append/append_failure.h"
#include "append/append_inputs.h"
#include "append/append_lines.h"
#include "append/block_copy.h"
#include "conversion/input_series.h"
#include "names/step_order.h"
#include "output/block_scan.h"
#include "output/particle_writer.h"
#include "output/step_block.h"
#include "reader/input_warnings.h"
#include "report/progress_line.h"
#include "report/warning.h"
#include "run_setup/console_into_output.h"
#include "run_setup/scale_rate.h"
#include "run_setup/thread_count.h"

namespace zuravavere::append {

namespace {

// Where the conversion library's report lines go: they are the converter's,
// and this command has lines of its own.
struct DiscardedLines {
    std::FILE* stream = nullptr;
    DiscardedLines() {
        // The write function reports the full size as taken, so stdio sees each write succeed
        // while the bytes go nowhere.
        const cookie_io_functions_t functions{
            nullptr, [](void*, const char*, size_t size) { return static_cast<ssize_t>(size); },
            nullptr, nullptr};
        stream = ::fopencookie(nullptr, "w", functions);
        // A throw from the constructor means the destructor does not run, so fclose() is not
        // reached with a null stream.
        if (stream == nullptr) {
            throw append_failure("out of memory");
        }
    }
    ~DiscardedLines() { std::fclose(stream); }
    DiscardedLines(const DiscardedLines&) = delete;
    DiscardedLines& operator=(const DiscardedLines&) = delete;
};

// Gives 1 when no scale was asked for. An unusable rate ends the run as a usage mistake, while a
// merely doubtful one is reported on the console and still used.
float checked_scale_rate(const AppendSettings& settings, std::FILE* console) {
    if (!settings.scale_given) {
        return 1.0f;
    }
    const ScaleRate reading = read_scale_rate(settings.scale_text);
    if (unusable_scale_rate(reading.rate)) {
        throw append_usage_mistake("--scale " + settings.scale_text +
                                   ": the rate must be a finite number other than 0");
    }
    const std::string warning = scale_rate_warning("--scale", settings.scale_text, reading);
    if (!warning.empty()) {
        print_warning(console, warning);
    }
    return reading.rate;
}

// A failed stat() is not an error here: it only means no progress line, as do a pipe, a missing
// terminal and a file of exactly kMinimumInputBytes or less.
std::optional<ProgressLine> progress_for(std::FILE* terminal, const std::string& name) {
    struct stat status;
    if (terminal == nullptr || ::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size <= ProgressLine::kMinimumInputBytes) {
        return std::nullopt;
    }
    return std::optional<ProgressLine>(std::in_place, terminal, name,
                                       static_cast<std::int64_t>(status.st_size));
}

// Reads from the file itself, so the word must already have left the writer's buffer. pread()
// leaves the descriptor's own offset alone, and a short read counts as a failure just like an
// error.
std::uint32_t read_word_at(int fd, std::int64_t offset, format::ByteOrder order,
                           const std::string& name) {
    char bytes[4];
    if (::pread(fd, bytes, sizeof bytes, static_cast<off_t>(offset)) != 4) {
        throw append_failure(name, "cannot be read back after a block was written");
    }
    return format::load_word(bytes, order);
}

// What OUT holds, as far as the run needs to know.
struct OutState {
    // Turns true either when OUT is scanned or when this run's first block brings the header;
    // labels is filled at the same moments.
    bool has_header = false;
    format::ByteOrder order = format::ByteOrder::plain;
    std::vector<std::string> labels;
    // Its greatest step when the run started; nothing without a block.
    std::optional<std::int32_t> greatest;
};

// One step the run appends, in order, for the step-order warning.
struct AppendedStep {
    // Index into the inputs; one past the last stands for OUT's own last block.
    std::size_t input = 0;
    std::string step_text;
};

class AppendRun {
  public:
    AppendRun(const AppendSettings& settings, std::FILE* console, std::FILE* progress_terminal)
        : settings_(settings), console_(console), progress_terminal_(progress_terminal) {}

    int run() {
        try {
            return run_inside();
        } catch (const ToolExit& failure) {
            throw append_failure_from(failure, current_);
        } catch (const std::system_error& error) {
            throw append_failure(current_, std::string("cannot read: ") + error.what());
        }
    }

  private:
    int run_inside();
    void open_out();
    void plan();
    void append_text(std::size_t index);
    void append_binary(std::size_t index);
    // A step equal to the greatest is skipped too: with 10 in OUT, 10 is left out and 11 is kept.
    // The bound stays as it was at the start, so steps appended by this run do not cause later
    // inputs to be skipped.
    bool skips(std::int32_t step) const {
        return !settings_.all && out_.greatest && step <= *out_.greatest;
    }
    void line(const std::string& text) {
        std::fputs(text.c_str(), console_);
        std::fflush(console_);
    }
    void warn_before(std::size_t index);

    const AppendSettings& settings_;
    std::FILE* console_;
    std::FILE* progress_terminal_;
    std::string current_;  // the file being worked on, for a failure's message
    LookedAtInputs looked_;
    OutState out_;
    // Optional because the byte order for a new OUT is known only after the inputs have been
    // looked at, and so that run_inside() can destroy it early.
    std::optional<ParticleFile> file_;
    // A second descriptor on OUT, used to scan it and to read back what was written.
    UniqueFd out_reader_;
    InputWarnings warnings_;
    float scale_ = 1.0f;
    // One flag per input, at the same index as in looked_.inputs.
    std::vector<bool> skipped_;
    std::vector<std::string> text_names_;  // the text inputs converted, in order
    DiscardedLines discarded_;             // outlives the series that prints to it
    std::unique_ptr<InputSeries> series_;
    std::optional<StepDecreases> decreases_;
    // Starts with OUT's last block if it has one, so that the first appended step is compared with
    // it.
    std::vector<AppendedStep> steps_;
};

void AppendRun::open_out() {
    current_ = settings_.out;
    // A new OUT takes the first input's byte order.
    format::ByteOrder new_order =
        settings_.swap ? format::ByteOrder::swapped : format::ByteOrder::plain;
    // With a binary input in front, settings_.swap has no say in the order of a new OUT.
    if (!looked_.inputs.empty() && looked_.inputs.front().kind == InputKind::binary) {
        new_order = looked_.inputs.front().scan.byte_order;
    }
    file_.emplace(settings_.out, new_order);
    for (const std::string& warning : file_->open_warnings()) {
        print_warning(console_, warning);
    }
    out_reader_ = open_output_for_reading(settings_.out, file_->identity());
    if (!out_reader_.valid()) {
        throw append_failure(settings_.out, "is not a regular file that can be read");
    }
    const BlockScan scan = scan_blocks(out_reader_.get());
    out_.order = new_order;
    // An empty OUT is treated as new: has_header stays false and greatest stays empty, so nothing
    // is skipped and the first block written brings the header.
    if (scan.file_size == 0) {
        return;
    }
    // These checks run before any block is written. The magic comes first, so that a file of
    // another kind is named as such rather than as a damaged header.
    if (!scan.has_magic) {
        throw append_failure(settings_.out, "is not a binary particle file; nothing was written");
    }
    if (!scan.whole_header) {
        throw append_failure(settings_.out,
                             "its header is cut short or holds an impossible variable count; "
                             "nothing was written");
    }
    if (scan.damaged()) {
        throw append_failure(settings_.out, damaged_tail_reason(settings_.out, scan, true));
    }
    out_.has_header = true;
    out_.order = scan.byte_order;
    out_.labels = scan.labels;
    // A header without blocks is valid: it is not written again, and no step is skipped.
    if (scan.block_count > 0) {
        out_.greatest = scan.greatest_step;
        // The last step matters for order, not the greatest. If OUT holds 5, 9, 7 and everything
        // is taken, a following 8 does not go down, although it is below 9.
        steps_.push_back({looked_.inputs.size(), std::to_string(scan.last_step)});
    }
    file_->continue_at(scan.whole_end, scan.byte_order,
                       static_cast<std::int32_t>(scan.labels.size()));
    warnings_.keep_first_labels(scan.labels);
}

// Decides for the whole run before anything is appended, so that the step-order warning can count
// the decreases across all inputs.
void AppendRun::plan() {
    std::int64_t skipped_inputs = 0;
    skipped_.assign(looked_.inputs.size(), false);
    for (std::size_t i = 0; i < looked_.inputs.size(); ++i) {
        AppendInput& input = looked_.inputs[i];
        current_ = input.name;
        if (input.kind == InputKind::text) {
            skipped_[i] = skips(input.step_number);
            if (!skipped_[i]) {
                text_names_.push_back(input.name);
                steps_.push_back({i, input.step_text});
            }
        } else {
            // Blocks of a binary input are judged one by one. With 3 as OUT's greatest step, an
            // input holding 2, 3, 4 keeps one block and stays in the run; one holding 1, 2, 3
            // keeps none and is skipped.
            std::int64_t kept = 0;
            scan_blocks(input.fd.get(), [&](const ScannedBlock& block) {
                if (!skips(block.step_number)) {
                    ++kept;
                    steps_.push_back({i, std::to_string(block.step_number)});
                }
            });
            // An input without any blocks is not marked skipped, so append_binary() still checks
            // its variables and prints its line.
            skipped_[i] = kept == 0 && input.scan.block_count > 0;
        }
        skipped_inputs += skipped_[i] ? 1 : 0;
    }
    for (const std::string& name : looked_.left_out) {
        line(left_out_line(name));
    }
    if (skipped_inputs > 0) {
        // An input is skipped only after skips() has answered yes, which requires greatest to hold
        // a value.
        line(skipped_inputs_line(skipped_inputs, *out_.greatest, settings_.out));
    }
    std::vector<std::string> texts;
    texts.reserve(steps_.size());
    for (const AppendedStep& step : steps_) {
        texts.push_back(step.step_text);
    }
    const StepDecreases decreases = find_step_decreases(texts);
    if (decreases.first >= 0) {
        decreases_ = decreases;
    }
}

// The step-order warning, before the input whose step is the first to go down.
void AppendRun::warn_before(std::size_t index) {
    // The decrease may lie between two blocks inside one binary input; the warning still comes
    // before that whole input.
    if (!decreases_ || steps_[static_cast<std::size_t>(decreases_->first)].input != index) {
        return;
    }
    const AppendedStep& previous = steps_[static_cast<std::size_t>(decreases_->first) - 1];
    const AppendedStep& next = steps_[static_cast<std::size_t>(decreases_->first)];
    const std::string& previous_name = previous.input < looked_.inputs.size()
                                           ? looked_.inputs[previous.input].name
                                           : settings_.out;
    print_warning(console_,
                  step_order_warning(previous_name, previous.step_text, looked_.inputs[index].name,
                                     next.step_text, decreases_->count));
}

// Each call takes the next name from the series, so calls must follow the order in which plan()
// filled text_names_.
void AppendRun::append_text(std::size_t index) {
    const AppendInput& input = looked_.inputs[index];
    series_->open_next();
    std::optional<ProgressLine> progress = progress_for(progress_terminal_, input.name);
    InputDescription description{input.name, input.step_number, !out_.has_header};
    description.warnings = &warnings_;
    if (progress) {
        description.progress = &*progress;
    }
    // Where the block will start if OUT already has a header; otherwise the header lands here
    // first and the offset is corrected below.
    std::int64_t block_offset = file_->binary().position();
    series_->convert_next(*file_, description);
    progress.reset();
    if (!out_.has_header) {
        // The conversion wrote OUT's header with the block.
        const BlockScan scan = scan_blocks(out_reader_.get());
        out_.has_header = true;
        out_.labels = scan.labels;
        block_offset = scan.header_size;
    }
    // The particle count is the block's third word, hence two words past its start.
    const std::uint32_t particles = read_word_at(
        out_reader_.get(), block_offset + 2 * format::kWordSize, out_.order, settings_.out);
    line(appended_text_line(input.name, input.step_number, particles));
}

void AppendRun::append_binary(std::size_t index) {
    AppendInput& input = looked_.inputs[index];
    const BlockScan& scan = input.scan;
    if (out_.has_header) {
        // A different number of variables ends the run before any block of this input is copied;
        // different names only give a warning.
        if (scan.labels.size() != out_.labels.size()) {
            throw append_failure(input.name, "has " + std::to_string(scan.labels.size()) +
                                                 " variables, the first input has " +
                                                 std::to_string(out_.labels.size()));
        }
        const std::string names = variable_names_warning(input.name, out_.labels, scan.labels);
        if (!names.empty()) {
            print_warning(console_, names);
        }
    }
    std::optional<ProgressLine> progress = progress_for(progress_terminal_, input.name);
    BlockCopy copy(input.name, input.fd.get(), scan.byte_order);
    CopiedBlocks copied;
    BinaryOutput& binary = file_->binary();
    scan_blocks(input.fd.get(), [&](const ScannedBlock& block) {
        if (skips(block.step_number)) {
            ++copied.skipped;
            return;
        }
        // Taken before the header is written, so that header and first block stand or fall
        // together until commit().
        BlockCheckpoint checkpoint = binary.begin_block();
        if (!out_.has_header) {
            // OUT is new: its header is this input's, kept only with a whole block.
            if (scan.byte_order == binary.order()) {
                copy.copy(binary, 0, scan.header_size);
            } else {
                // The header is rebuilt from the labels when the byte orders differ. That can
                // happen on a new OUT whose first input was binary but had no blocks, leaving the
                // header to a later input of the other order.
                ParticleStep header;
                header.label_count = static_cast<std::int32_t>(scan.labels.size());
                header.labels = scan.labels;
                write_file_header(binary, header);
            }
            file_->header_written(static_cast<std::int32_t>(scan.labels.size()));
            out_.has_header = true;
            out_.labels = scan.labels;
            warnings_.keep_first_labels(scan.labels);
        }
        copy.copy(binary, block.offset, block.size);
        checkpoint.commit();
        if (copied.blocks == 0) {
            copied.first_step = block.step_number;
        }
        copied.last_step = block.step_number;
        ++copied.blocks;
        copied.particles += block.particle_count;
        if (progress) {
            // Measured by position in the input, so skipped blocks count as passed once a later
            // block is copied.
            progress->update(block.offset + block.size);
        }
    });
    progress.reset();
    // The 0 is only a filler: without a greatest step no block was skipped.
    line(appended_binary_line(input.name, copied, out_.greatest.value_or(0)));
}

int AppendRun::run_inside() {
    // Before any line: a console stream into OUT would write among its blocks.
    current_ = settings_.out;
    check_console_is_not_output(settings_.out);
    scale_ = checked_scale_rate(settings_, console_);
    looked_ = look_at_inputs(settings_.out, settings_.input_names, settings_.all);
    open_out();
    plan();
    ConversionOptions options{false, discarded_.stream, scale_};
    options.threads = thread_count(std::getenv(kThreadsVariable));
    StartedSeries started = make_input_series(text_names_, options);
    if (!started.warning.empty()) {
        print_warning(console_, started.warning);
    }
    series_ = std::move(started.series);
    series_->output_opened(file_->identity());
    for (std::size_t i = 0; i < looked_.inputs.size(); ++i) {
        if (skipped_[i]) {
            continue;
        }
        current_ = looked_.inputs[i].name;
        warn_before(i);
        if (looked_.inputs[i].kind == InputKind::text) {
            append_text(i);
        } else {
            append_binary(i);
        }
    }
    // From here on a failure concerns OUT, no longer the last input.
    current_ = settings_.out;
    // The threads end before OUT is closed.
    series_.reset();
    if (!out_.has_header) {
        // No whole block reached OUT: one this run created goes, as on a
        // failure, rather than stay an empty file; one that was there stays.
        file_.reset();
        return 0;
    }
    file_->close();
    return 0;
}

}  // namespace

int run_append(const AppendSettings& settings, std::FILE* console, std::FILE* progress_terminal) {
    return AppendRun(settings, console, progress_terminal).run();
}

}  // namespace zuravavere::append
