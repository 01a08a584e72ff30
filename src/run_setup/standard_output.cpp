#include "run_setup/standard_output.h"

// fopencookie is a GNU extension.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace zuravavere {

namespace {

// The errno of the first failed write to descriptor 1; 0 while none failed.
std::atomic<int> first_failure{0};

// Waits until a non-blocking descriptor 1 takes bytes again; false when
// waiting itself fails.
bool wait_writable() {
    pollfd descriptor{STDOUT_FILENO, POLLOUT, 0};
    while (::poll(&descriptor, 1, -1) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Every byte is accounted as written, so that the stream keeps no error of
// its own: the console's failure is the run's news, not its end.
ssize_t write_console(void*, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size && first_failure.load(std::memory_order_relaxed) == 0) {
        const ssize_t count = ::write(STDOUT_FILENO, data + done, size - done);
        if (count >= 0) {
            done += static_cast<std::size_t>(count);
        } else if (errno == EAGAIN && wait_writable()) {
            continue;
        } else if (errno != EINTR) {
            first_failure.store(errno, std::memory_order_relaxed);
        }
    }
    return static_cast<ssize_t>(size);
}

// A console descriptor closed when the run starts (>&-) would go to the next
// file the run opens, an input or the output itself, and the report or the
// warnings with it: /dev/null holds its place. False when it was closed.
bool hold_console_descriptor(int descriptor) {
    if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) {
        return true;
    }
    const int held = ::open("/dev/null", O_WRONLY);
    if (held >= 0 && held != descriptor) {
        ::dup2(held, descriptor);
        ::close(held);
    }
    return false;
}

// The buffering glibc gives stdout: by line on a terminal, else blocks of
// the descriptor's preferred size up to BUFSIZ.
void buffer_like_stdout(std::FILE* stream) {
    std::size_t size = BUFSIZ;
    struct stat status;
    if (::fstat(STDOUT_FILENO, &status) == 0 && status.st_blksize > 0 &&
        static_cast<std::size_t>(status.st_blksize) < size) {
        size = static_cast<std::size_t>(status.st_blksize);
    }
    std::setvbuf(stream, nullptr, ::isatty(STDOUT_FILENO) == 1 ? _IOLBF : _IOFBF, size);
}

}  // namespace

void guard_standard_output() {
    std::signal(SIGPIPE, SIG_IGN);
    if (!hold_console_descriptor(STDOUT_FILENO)) {
        // Every write to it would have failed so.
        first_failure.store(EBADF, std::memory_order_relaxed);
    }
    hold_console_descriptor(STDERR_FILENO);
    const cookie_io_functions_t functions{nullptr, write_console, nullptr, nullptr};
    std::FILE* stream = ::fopencookie(nullptr, "w", functions);
    if (stream == nullptr) {
        // Without memory for the stream, the plain one still serves; a
        // failing console then loses its report without a word.
        return;
    }
    buffer_like_stdout(stream);
    // glibc's standard streams are variables that a program may set.
    stdout = stream;
}

void check_standard_output(std::string_view program) {
    std::fflush(stdout);
    const int failure = first_failure.load(std::memory_order_relaxed);
    // A reader that stopped reading wanted no more: that is no fault.
    if (failure != 0 && failure != EPIPE) {
        std::fprintf(stderr, "%.*s: standard output: %s\n", static_cast<int>(program.size()),
                     program.data(), std::strerror(failure));
        std::fflush(stderr);
    }
}

}  // namespace zuravavere
