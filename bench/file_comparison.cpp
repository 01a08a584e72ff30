/*
 * Walks two files in step, 64 KiB at a time, and stops at the first chunk that differs in content
 * or length. Since read_full comes back short only at the end of a file, both chunks start at the
 * same offset and unequal counts mean unequal lengths. Failures to open or read end the program
 * through fail(), so the result speaks of contents alone.
 */
#include "file_comparison.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bench_environment.h"

namespace zuravavere::bench {

namespace {

// Reads up to size bytes, fewer only at the end of the file.
std::size_t read_full(int fd, char* buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, buffer + filled, size - filled);
        // A signal can interrupt read before any byte arrives; the same request is then repeated.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            fail(std::string("read error while comparing outputs: ") + std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

}  // namespace

std::optional<std::string> compare_files(const std::string& a_path, const std::string& b_path,
                                         std::int64_t header_bytes, std::int64_t record_bytes) {
    const int a = ::open(a_path.c_str(), O_RDONLY);
    const int b = ::open(b_path.c_str(), O_RDONLY);
    if (a < 0 || b < 0) {
        fail("cannot open " + (a < 0 ? a_path : b_path) + ": " + std::strerror(errno));
    }
    // Static storage keeps 128 KiB off the stack, but concurrent calls would share these buffers.
    static char a_buffer[1 << 16];
    static char b_buffer[1 << 16];
    std::int64_t offset = 0;
    std::optional<std::string> difference;
    for (;;) {
        const std::size_t a_read = read_full(a, a_buffer, sizeof a_buffer);
        const std::size_t b_read = read_full(b, b_buffer, sizeof b_buffer);
        const std::size_t common = std::min(a_read, b_read);
        const auto mismatch = std::mismatch(a_buffer, a_buffer + common, b_buffer);
        if (mismatch.first != a_buffer + common) {
            const std::int64_t at = offset + (mismatch.first - a_buffer);
            difference = "first difference at byte " + std::to_string(at);
            if (at >= header_bytes + 12) {
                // Records count from 1: with a 100-byte header and 20-byte records, byte 112 gives
                // 0 / 20 + 1 = 1 and byte 132 gives 20 / 20 + 1 = 2.
                const std::int64_t record = (at - header_bytes - 12) / record_bytes + 1;
                difference->append(" (particle record " + std::to_string(record) + ")");
            }
            break;
        }
        offset += static_cast<std::int64_t>(common);
        if (a_read != b_read) {
            difference = "one file ends at byte " + std::to_string(offset) + ", the other goes on";
            break;
        }
        // The counts are equal here, so zero means both files ended together without a difference.
        if (a_read == 0) {
            break;
        }
    }
    ::close(a);
    ::close(b);
    return difference;
}

}  // namespace zuravavere::bench
