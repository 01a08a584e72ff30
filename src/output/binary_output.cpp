#include "output/binary_output.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>

#include "common/file_failure.h"
#include "output/output_error.h"

namespace zuravavere {

namespace {
constexpr auto kFixedFieldSize = static_cast<std::size_t>(format::kTextFieldSize);
}

BlockCheckpoint::BlockCheckpoint(BinaryOutput& output)
    : output_(output), start_(output.position()) {}

BlockCheckpoint::~BlockCheckpoint() {
    if (!committed_) {
        output_.cut_back(start_);
    }
}

void BlockCheckpoint::commit() {
    output_.flush();
    // Only now are the block's bytes in the file.
    output_.file_.whole_blocks().set_whole_end(output_.position());
    committed_ = true;
}

BinaryOutput::BinaryOutput(const std::string& path, format::ByteOrder order,
                           BufferFunction allocate)
    : path_(path), file_(path), order_(order), buffer_(allocate(kBufferSize)) {}

// The file's own end cuts it back, unless close() released it.
BinaryOutput::~BinaryOutput() = default;

void BinaryOutput::put_fixed80(std::string_view text) {
    if (fill_ + kFixedFieldSize > kBufferSize) {
        flush();
    }
    const std::size_t copied = text.size() < kFixedFieldSize ? text.size() : kFixedFieldSize;
    std::memcpy(buffer_.data() + fill_, text.data(), copied);
    std::memset(buffer_.data() + fill_ + copied, 0, kFixedFieldSize - copied);
    fill_ += kFixedFieldSize;
}

void BinaryOutput::require_positionable() const {
    if (::lseek(file_.fd(), 0, SEEK_CUR) < 0) {
        file_failure(path_, errno, kOutputWriteError);
    }
}

void BinaryOutput::patch_block_fields(
    std::int64_t offset, const std::array<std::uint32_t, format::kBlockLeadingWords>& words) {
    char bytes[format::kBlockLeadingSize];
    const std::size_t size = sizeof bytes;
    for (std::size_t i = 0; i < words.size(); ++i) {
        format::store_word(bytes + 4 * i, words[i], order_);
    }
    if (offset >= flushed_bytes_) {
        std::memcpy(buffer_.data() + (offset - flushed_bytes_), bytes, size);
        return;
    }
    // The fields straddle or precede the buffer: write the flushed part in place.
    const auto on_disk = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(size), flushed_bytes_ - offset));
    write_all(bytes, on_disk, offset);
    std::memcpy(buffer_.data(), bytes + on_disk, size - on_disk);
}

void BinaryOutput::cut_back(std::int64_t offset) noexcept {
    if (offset >= flushed_bytes_ && !failed_) {
        fill_ = static_cast<std::size_t>(offset - flushed_bytes_);
        return;
    }
    // After a failed write the file may hold part of what followed OFFSET.
    fill_ = 0;
    if (::ftruncate(file_.fd(), offset) == 0 && ::lseek(file_.fd(), offset, SEEK_SET) >= 0) {
        flushed_bytes_ = offset;
    }
}

void BinaryOutput::write_failed(int error_number) {
    // What reached the file is unknown now: write nothing more.
    failed_ = true;
    failed_error_ = error_number;
    file_failure(path_, error_number, kOutputWriteError);
}

void BinaryOutput::begin_writing() {
    // Marked first: a stop that comes between the two then empties the
    // file, as the truncation would have.
    file_.whole_blocks().mark_reached();
    if (file_.regular() && ::ftruncate(file_.fd(), 0) != 0) {
        write_failed(errno);
    }
}

void BinaryOutput::write_all(const char* data, std::size_t size, std::int64_t offset) {
    if (!file_.whole_blocks().reached()) {
        begin_writing();
    }
    while (size > 0) {
        const ssize_t written = offset < 0
                                    ? ::write(file_.fd(), data, size)
                                    : ::pwrite(file_.fd(), data, size, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // No error and no byte written: the device is full.
            write_failed(written < 0 ? errno : ENOSPC);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        if (offset >= 0) {
            offset += written;
        }
    }
}

void BinaryOutput::continue_at(std::int64_t end, format::ByteOrder order) {
    order_ = order;
    if (::lseek(file_.fd(), static_cast<off_t>(end), SEEK_SET) < 0) {
        file_failure(path_, errno, kOutputWriteError);
    }
    flushed_bytes_ = end;
    fill_ = 0;
    // What the file held is kept: it is never truncated for this run's
    // bytes, and a stop cuts it back to END at the least.
    file_.whole_blocks().set_whole_end(end);
    file_.whole_blocks().mark_reached();
}

void BinaryOutput::copy_from(int input_fd, std::int64_t offset, std::int64_t size) {
    flush();
    if (failed_) {
        return;
    }
    if (!file_.whole_blocks().reached()) {
        begin_writing();
    }
    auto from = static_cast<off64_t>(offset);
    while (size > 0) {
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(size, INT_MAX));
        const ssize_t copied = ::copy_file_range(input_fd, &from, file_.fd(), nullptr, wanted, 0);
        if (copied < 0 && errno == EINTR) {
            continue;
        }
        if (copied < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                           errno == EOPNOTSUPP || errno == EBADF)) {
            // Another file system, a device, or an older kernel.
            copy_through_buffer(input_fd, from, size);
            return;
        }
        if (copied <= 0) {
            // No error and no byte copied: the input ended before its scan said.
            write_failed(copied < 0 ? errno : EIO);
        }
        size -= copied;
        flushed_bytes_ += copied;
    }
}

void BinaryOutput::copy_through_buffer(int input_fd, std::int64_t offset, std::int64_t size) {
    while (size > 0) {
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(size, static_cast<std::int64_t>(kBufferSize)));
        const ssize_t got = ::pread(input_fd, buffer_.data(), wanted, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            write_failed(got < 0 ? errno : EIO);
        }
        write_all(buffer_.data(), static_cast<std::size_t>(got), -1);
        flushed_bytes_ += got;
        offset += got;
        size -= got;
    }
}

void BinaryOutput::make_room(std::size_t bytes) {
    flush();
    if (bytes > capacity_) {
        // Only a record of some 262,000 variables or more gets here.
        if (bytes > buffer_.size()) {
            buffer_ = PageBlock(bytes);
        }
        capacity_ = bytes;
    }
}

void BinaryOutput::flush() {
    if (failed_) {
        // What follows a failed write is dropped: the run is ending.
        fill_ = 0;
        return;
    }
    if (fill_ == 0) {
        return;
    }
    const std::size_t size = fill_;
    fill_ = 0;
    write_all(buffer_.data(), size, -1);
    flushed_bytes_ += static_cast<std::int64_t>(size);
}

void BinaryOutput::close(CloseFunction close_file) {
    flush();
    if (failed_) {
        file_failure(path_, failed_error_, kOutputWriteError);
    }
    // Every block is whole: a stop from now on leaves the file as it is.
    const int fd = file_.release();
    if (close_file(fd) != 0) {
        file_failure(path_, errno, kOutputWriteError);
    }
}

}  // namespace zuravavere
