#include "front_end/driver.h"

#include <fcntl.h>
#include <unistd.h>
#include <optional>

#include "common/tool_exit.h"
#include "conversion/convert_particle_file.h"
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
    }
    ~InputFile() { ::close(fd_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    int fd() const noexcept { return fd_; }

  private:
    int fd_;
};

}  // namespace

int run_conversion(const RunSettings& settings, std::FILE* console) {
    std::fputs("---\n", console);
    const ConversionOptions options{settings.debug_mode, console};
    // Every block in it was written to the file when it was committed, so a
    // failure leaves the blocks before it whatever happens to this object.
    std::optional<ParticleFile> output;
    for (int i = 0; i < settings.input_count(); ++i) {
        const std::string& name = settings.input_names[i];
        std::fprintf(console, "Input File:%s   --->  Output File:%s\n", name.c_str(),
                     settings.output_name.c_str());
        InputFile input(name);
        if (i == 0) {
            output.emplace(settings.output_name);
        }
        TextSource source(input.fd());
        const InputDescription description{name, step_number(settings.step_texts[i]), i == 0};
        convert_particle_file(source, *output, description, options);
    }
    if (!output) {
        return 0;
    }
    return output->binary.close() ? 0 : -1;
}

}  // namespace zuravavere
