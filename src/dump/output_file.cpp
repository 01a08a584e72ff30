/*
 * Owns one descriptor from creation to close(), which reports errors; the destructor closes one
 * still open without reporting.
 */
#include "dump/output_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "dump/dump_failure.h"

namespace zuravavere::dump {

// name_ is declared before fd_, so it is already set when open() uses it.
OutputFile::OutputFile(std::string name)
    : name_(std::move(name)),
      fd_(::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
    if (fd_ < 0) {
        dump_failure(name_ + ": cannot create: " + std::strerror(errno));
    }
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void OutputFile::write_at(std::int64_t offset, const char* data, std::size_t size) {
    while (size > 0) {
        // pwrite() leaves the file position alone and may write only part, hence the loop over the
        // rest.
        const ssize_t written = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            dump_failure(name_ + ": cannot write: " + std::strerror(errno));
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
}

void OutputFile::close() {
    const int fd = fd_;
    // Cleared first, so that the destructor cannot close the descriptor a second time.
    fd_ = -1;
    if (::close(fd) != 0) {
        dump_failure(name_ + ": cannot write: " + std::strerror(errno));
    }
}

}  // namespace zuravavere::dump
