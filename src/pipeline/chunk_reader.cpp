/*
 * Cuts an input into chunks at line feeds, keeping in carry_ what has been read but not handed
 * out. While carry_ holds more than a chunk, next() tries to cut from it without reading;
 * otherwise it moves the carry into the caller's array and calls read_more() until a line feed,
 * the end of the input or the longest chunk settles the cut. Bytes past the cut go back to carry_.
 * Both ways end in finish(), which advances the offset and tells whether the chunk is the last.
 */
#include "pipeline/chunk_reader.h"

#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zuravavere {

namespace {
constexpr char kEndOfInputByte = 0x1A;
}

void ChunkReader::start(int fd, const TextSource& source, int interrupt_fd) {
    fd_ = fd;
    interrupt_fd_ = interrupt_fd;
    // Kept from input to input: reserved beyond the size, so that a series
    // of inputs reallocates it rarely.
    if (carry_.capacity() < source.buffered_size()) {
        carry_.reserve(2 * source.buffered_size());
    }
    // Copied, since InputReader takes the source's buffer back for the next header.
    carry_.assign(source.buffered_begin(), source.buffered_begin() + source.buffered_size());
    carry_used_ = 0;
    const SourcePosition position = source.position();
    offset_ = position.offset;
    after_line_feed_ = position.after_line_feed;
    exhausted_ = source.input_exhausted();
    failed_ = false;
    failure_ = 0;
}

// There must be room after SIZE: a read() of 0 bytes returns 0, which would pass for the end of
// the input. next() grows a full array first.
std::size_t ChunkReader::read_more(GrowingArray<char>& bytes, std::size_t size) {
    // Up to a chunk's worth, or all the room there is for a long line.
    const std::size_t room =
        size < chunk_size_ ? chunk_size_ - size : std::min(bytes.capacity(), longest_chunk_) - size;
    for (;;) {
        if (interrupt_fd_ >= 0) {
            pollfd waiting[2] = {{fd_, POLLIN, 0}, {interrupt_fd_, POLLIN, 0}};
            if (poll_(waiting, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                // A wait that fails is a read that fails, not a stop.
                failed_ = true;
                failure_ = errno;
                exhausted_ = true;
                return size;
            }
            // Looked at before the data, so a stop wins even when both are readable.
            if (waiting[1].revents != 0) {
                throw Interrupted{};
            }
            if (waiting[0].revents == 0) {
                continue;
            }
        }
        const ssize_t count = ::read(fd_, bytes.data() + size, room);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // The one-thread reader fails when it comes to read here.
            failed_ = count < 0;
            failure_ = count < 0 ? errno : 0;
            exhausted_ = true;
            return size;
        }
        const auto read = static_cast<std::size_t>(count);
        const void* marker = std::memchr(bytes.data() + size, kEndOfInputByte, read);
        if (marker != nullptr) {
            exhausted_ = true;
            // The marker and what follows it are dropped: with 100 bytes held and the marker fifth
            // in the read, 104 remain.
            return static_cast<std::size_t>(static_cast<const char*>(marker) - bytes.data());
        }
        return size + read;
    }
}

ChunkExtent ChunkReader::next(GrowingArray<char>& bytes) {
    ChunkExtent extent;
    extent.start.offset = offset_;
    extent.start.after_line_feed = after_line_feed_;
    // Never cleared: a small input touches only what it reads.
    bytes.clear();
    bytes.reserve(chunk_size_ + 1);

    std::size_t size = 0;
    const std::size_t carried = carry_.size() - carry_used_;
    const char* carry = carry_.data() + carry_used_;
    // Bytes the header reader had buffered may hold many chunks, and pieces
    // of a long line.
    if (carried > chunk_size_) {
        // The last line feed within a chunk is preferred, else the first one beyond it. With a
        // chunk size of 8 and a longest chunk of 16, carried lines of 3 and 9 bytes give a chunk
        // of 3, then one of 9.
        const std::size_t reach = std::min(carried, longest_chunk_);
        const void* line_feed = ::memrchr(carry, '\n', chunk_size_);
        if (line_feed == nullptr) {
            line_feed = std::memchr(carry + chunk_size_, '\n', reach - chunk_size_);
        }
        if (line_feed != nullptr) {
            size = static_cast<std::size_t>(static_cast<const char*>(line_feed) - carry) + 1;
        } else if (carried >= longest_chunk_) {
            size = longest_chunk_;
            extent.inside_line = true;
        }
    }
    if (size > 0) {
        bytes.reserve(size);
        std::copy(carry, carry + size, bytes.data());
        carry_used_ += size;
        return finish(extent, bytes, size);
    }
    bytes.reserve(carried + 1);
    std::copy(carry, carry + carried, bytes.data());
    size = carried;
    carry_.clear();
    carry_used_ = 0;

    std::size_t cut = 0;
    std::size_t searched = 0;
    for (;;) {
        if (exhausted_) {
            cut = size;
            break;
        }
        if (size >= chunk_size_) {
            // Bytes before searched are known to hold no line feed, so only the newly read ones
            // are scanned.
            const void* line_feed = ::memrchr(bytes.data() + searched, '\n', size - searched);
            if (line_feed != nullptr) {
                cut = static_cast<std::size_t>(static_cast<const char*>(line_feed) - bytes.data()) +
                      1;
                break;
            }
            // A line longer than a chunk.
            searched = size;
            if (size >= longest_chunk_) {
                cut = size;
                extent.inside_line = true;
                break;
            }
            if (size == bytes.capacity()) {
                // The bytes came in through data(), uncounted; growing copies only counted values,
                // so the size is set first.
                bytes.truncate(size);
                bytes.reserve(std::min(2 * size, longest_chunk_));
            }
        }
        size = read_more(bytes, size);
    }
    // Must precede finish(), whose test for the last chunk looks at what is left in carry_.
    carry_.assign(bytes.data() + cut, bytes.data() + size);
    return finish(extent, bytes, cut);
}

ChunkExtent ChunkReader::finish(ChunkExtent& extent, GrowingArray<char>& bytes, std::size_t size) {
    bytes.truncate(size);
    extent.size = size;
    // An end not yet met leaves this false: an input that ends right at a cut gets one more chunk,
    // empty and last.
    extent.last = exhausted_ && carry_used_ == carry_.size();
    extent.read_failed = extent.last && failed_;
    extent.read_error = extent.read_failed ? failure_ : 0;
    // The end of the input ends a long line too.
    extent.inside_line = extent.inside_line && !extent.last;
    offset_ += static_cast<std::int64_t>(size);
    if (size > 0) {
        after_line_feed_ = bytes.data()[size - 1] == '\n';
    }
    return extent;
}

}  // namespace zuravavere
