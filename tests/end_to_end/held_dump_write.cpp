// Linked with the dump's own main (src/dump/main.cpp): zuravavere-dump that
// stops in the middle of writing a file until the test lets it go on, so
// that a signal reaches it at a known moment. Once a write has reached a file
// whose path holds the text of ZURAVAVERE_TEST_HOLD_IN, it opens the FIFO
// ZURAVAVERE_TEST_HOLD_FIFO and reads it to its end: the test's open of the
// FIFO succeeds once the dump is there, and its close lets the dump go on.
// Every write of the dump goes through pwrite (OutputFile), this one.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool holds_in(int fd, const char* text) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0) {
        return false;
    }
    path[length] = '\0';
    return std::strstr(path, text) != nullptr;
}

void wait_for_release(const char* fifo) {
    const int fd = ::open(fifo, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(fifo);
        std::abort();
    }
    char byte;
    for (;;) {
        const ssize_t got = ::read(fd, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR)) {
            break;
        }
    }
    ::close(fd);
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    const ssize_t written = ::syscall(SYS_pwrite64, fd, data, size, offset);
    static bool held = false;
    const char* hold_in = std::getenv("ZURAVAVERE_TEST_HOLD_IN");
    const char* fifo = std::getenv("ZURAVAVERE_TEST_HOLD_FIFO");
    if (written > 0 && !held && hold_in != nullptr && fifo != nullptr && holds_in(fd, hold_in)) {
        held = true;
        const int saved = errno;
        wait_for_release(fifo);
        errno = saved;
    }
    return written;
}
