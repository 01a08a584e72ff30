/*
 * Builds paths under the data directory, looks up file sizes through stat, and ends the program on
 * failure; one shared flag tells fail() whether a progress line still needs its newline.
 */
#include "bench_environment.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace zuravavere::bench {

namespace {
bool progress_line_open = false;
}

std::string data_path(const std::string& file) {
    return std::string(kDataDir) + "/" + file;
}

std::optional<std::int64_t> file_size(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(info.st_size);
}

void mark_progress_line(bool open) {
    progress_line_open = open;
}

void fail(const std::string& message) {
    if (progress_line_open) {
        std::putchar('\n');
    }
    // Standard error is unbuffered, so without this flush the message could appear ahead of
    // earlier report lines.
    std::fflush(stdout);
    std::fprintf(stderr, "bench_runner: %s\n", message.c_str());
    std::exit(1);
}

}  // namespace zuravavere::bench
