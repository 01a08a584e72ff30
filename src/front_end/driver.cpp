#include "front_end/driver.h"

#include <fcntl.h>
#include <unistd.h>
#include <optional>

#include "common/tool_exit.h"
#include "conversion/convert_particle_file.h"
#include "conversion/text_source.h"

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
    std::optional<ParticleFile> output;
    try {
        for (int i = 0; i < settings.input_count(); ++i) {
            std::fprintf(console, "Input File:%s   --->  Output File:%s\n",
                         settings.input_names[i].c_str(), settings.output_name.c_str());
            InputFile input(settings.input_names[i]);
            if (i == 0) {
                output.emplace(settings.output_name);
            }
            TextSource source(input.fd());
            convert_particle_file(source, *output, i, settings, console);
        }
    } catch (...) {
        // Keep the blocks of the inputs before the one that failed.
        if (output) {
            try {
                output->binary.close();
            } catch (const ToolExit&) {
            }
        }
        throw;
    }
    if (!output) {
        return 0;
    }
    return output->binary.close() ? 0 : -1;
}

}  // namespace zuravavere
