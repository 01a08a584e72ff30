#include "front_end/driver.h"

#include <sys/stat.h>
#include <memory>
#include <optional>
#include <vector>

#include "common/tool_exit.h"
#include "conversion/input_series.h"
#include "names/step_number.h"
#include "names/step_order.h"
#include "output/block_scan.h"
#include "output/step_block.h"
#include "reader/conversion_input.h"
#include "reader/input_warnings.h"
#include "report/progress_line.h"
#include "report/report.h"
#include "report/warning.h"
#include "run_setup/console_into_output.h"
#include "run_setup/scale_rate.h"

namespace zuravavere {

namespace {

// Writing the output destroys what it held, so it must not be one of the
// inputs: by name, or by device and inode when it exists (hard and symbolic
// links). An output created by the run is checked as each later input opens.
void check_output_is_no_input(const RunSettings& settings) {
    struct stat output;
    const bool output_exists = ::stat(settings.output_name.c_str(), &output) == 0;
    for (const std::string& name : settings.input_names) {
        struct stat input;
        const bool same_file = output_exists && ::stat(name.c_str(), &input) == 0 &&
                               input.st_dev == output.st_dev && input.st_ino == output.st_ino;
        if (name == settings.output_name || same_file) {
            fatal_error("output file is also an input");
        }
    }
}

void report_open_warnings(std::FILE* console, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) {
        print_warning(console, warning);
    }
}

// The size of an opened input large enough to need a progress line, where
// that line can be seen.
std::optional<std::int64_t> progress_size(const std::string& name, const ConsoleSetup& console) {
    struct stat status;
    if (console.progress_terminal == nullptr || ::stat(name.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode) || status.st_size <= ProgressLine::kMinimumInputBytes) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(status.st_size);
}

// The -f value once every option and operand has been taken: a warning for
// a value that is not wholly one number, a refusal for a rate that makes
// every coordinate 0 or infinite.
void check_scale_rate(const RunSettings& settings, std::FILE* console) {
    if (!settings.scale_given) {
        return;
    }
    const ScaleRate reading = read_scale_rate(settings.scale_text);
    const std::string warning = scale_rate_warning("-f", settings.scale_text, reading);
    if (!warning.empty()) {
        print_warning(console, warning);
    }
    if (unusable_scale_rate(reading.rate)) {
        fatal_error("scaling rate must be a finite number other than 0");
    }
}

// The warning for an earlier output that held whole blocks, which the run's
// first block replaces; the empty text for any other.
std::string replace_warning(const std::string& output_name, const FileIdentity& output) {
    const std::optional<BlockScan> scan = scan_output_file(output_name, output);
    if (!scan || scan->block_count == 0) {
        return {};
    }
    return "replacing " + output_name + ", which held " + held_blocks_text(*scan) +
           "; zuravavere-append adds steps to a file";
}

}  // namespace

int run_conversion(const RunSettings& settings, const ConsoleSetup& console_setup) {
    check_console_is_not_output(settings.output_name);
    std::FILE* console = console_setup.console;
    check_scale_rate(settings, console);
    ConversionOptions options{settings.debug_mode, console, settings.scale_factor,
                              console_setup.encoding};
    options.threads = settings.threads;
    options.start_thread = settings.start_thread;
    // The threads start before the run's first line, so that a warning about
    // those that could not start comes before it; they open no input before
    // the first input's turn, after the checks below.
    const StartedSeries started = make_input_series(settings.input_names, options);
    if (!started.warning.empty()) {
        print_warning(console, started.warning);
    }
    report_run_start(console);
    if (settings.input_names.empty()) {
        fatal_error("no input file");
    }
    check_output_is_no_input(settings);
    const format::ByteOrder byte_order =
        settings.swap_output ? format::ByteOrder::swapped : format::ByteOrder::plain;
    // Every block in it was written to the file when it was committed, so a
    // failure leaves the blocks before it whatever happens to this object.
    std::optional<ParticleFile> output;
    InputWarnings warnings;
    const StepDecreases decreases = find_step_decreases(settings.step_texts);
    InputSeries* const series = started.series.get();
    for (int i = 0; i < settings.input_count(); ++i) {
        const std::string& name = settings.input_names[i];
        report_input(console, name, settings.output_name);
        series->open_next();
        if (i == 0) {
            output.emplace(settings.output_name, byte_order);
            series->output_opened(output->identity());
            report_open_warnings(console, output->open_warnings());
            // Said only once the first block is on disk: a run that fails
            // before then leaves the earlier output as it was.
            warnings.warn_when_first_written(
                replace_warning(settings.output_name, output->identity()));
        }
        // The input's line must reach the terminal before a progress line is
        // drawn under it; the report lines clear the progress line themselves.
        std::fflush(console);
        if (i == decreases.first) {
            print_warning(
                console, step_order_warning(settings.input_names[i - 1], settings.step_texts[i - 1],
                                            name, settings.step_texts[i], decreases.count));
        }
        std::optional<ProgressLine> progress;
        if (const auto size = progress_size(name, console_setup)) {
            progress.emplace(console_setup.progress_terminal, name, *size);
        }
        InputDescription description{name, step_number(settings.step_texts[i]), i == 0};
        description.warnings = &warnings;
        if (progress) {
            description.progress = &*progress;
        }
        series->convert_next(*output, description);
    }
    output->close();
    return 0;
}

}  // namespace zuravavere
