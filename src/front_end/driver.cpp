#include "front_end/driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>

#include "common/tool_exit.h"
#include "conversion/convert_particle_file.h"
#include "conversion/progress_line.h"
#include "conversion/report.h"
#include "conversion/text_source.h"
#include "names/step_number.h"

namespace zuravavere {

namespace {

class InputFile {
  public:
    explicit InputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) {
            fatal_error("input file open error");
        }
        // A directory opens for reading here, but it is no input file.
        if (::fstat(fd_, &status_) != 0 || S_ISDIR(status_.st_mode)) {
            ::close(fd_);
            fatal_error("input file open error");
        }
    }
    ~InputFile() { ::close(fd_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    int fd() const noexcept { return fd_; }
    // Bytes in the file, when it is a regular file.
    std::optional<std::int64_t> regular_size() const {
        if (!S_ISREG(status_.st_mode)) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(status_.st_size);
    }

  private:
    int fd_;
    struct stat status_ {};
};

// Creating the output truncates it, so it must not be one of the inputs: by
// name, or by device and inode when it exists (hard and symbolic links).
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

// The size of an input large enough to need a progress line, where it can be seen.
std::optional<std::int64_t> progress_size(const InputFile& input, const ConsoleSetup& console) {
    const std::optional<std::int64_t> size = input.regular_size();
    if (console.progress_terminal == nullptr || !size ||
        *size <= ProgressLine::kMinimumInputBytes) {
        return std::nullopt;
    }
    return size;
}

}  // namespace

int run_conversion(const RunSettings& settings, const ConsoleSetup& console_setup) {
    std::FILE* console = console_setup.console;
    report_run_start(console);
    if (settings.input_names.empty()) {
        fatal_error("no input file");
    }
    check_output_is_no_input(settings);
    const ConversionOptions options{settings.debug_mode, console, settings.scale_factor,
                                    console_setup.encoding};
    const format::ByteOrder byte_order =
        settings.swap_output ? format::ByteOrder::swapped : format::ByteOrder::plain;
    // Every block in it was written to the file when it was committed, so a
    // failure leaves the blocks before it whatever happens to this object.
    std::optional<ParticleFile> output;
    for (int i = 0; i < settings.input_count(); ++i) {
        const std::string& name = settings.input_names[i];
        report_input(console, name, settings.output_name);
        InputFile input(name);
        if (i == 0) {
            output.emplace(settings.output_name, byte_order);
        }
        // The input's line must reach the terminal before a progress line is
        // drawn under it; the report lines clear the progress line themselves.
        std::fflush(console);
        std::optional<ProgressLine> progress;
        if (const auto size = progress_size(input, console_setup)) {
            progress.emplace(console_setup.progress_terminal, name, *size);
        }
        TextSource source(input.fd());
        InputDescription description{name, step_number(settings.step_texts[i]), i == 0};
        if (progress) {
            source.set_progress(&*progress);
            description.progress = &*progress;
        }
        convert_particle_file(source, *output, description, options);
    }
    return output->binary.close() ? 0 : -1;
}

}  // namespace zuravavere
