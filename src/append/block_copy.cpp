/*
 * Copies a byte range of a binary input to the end of the output. Ranges already in the output's
 * byte order are handed to it by descriptor; others are read in chunks, reversed word by word and
 * written into space the output provides.
 */
#include "append/block_copy.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "append/append_failure.h"

namespace zuravavere::append {

namespace {
constexpr std::size_t kReversedChunk = BinaryOutput::kBufferSize;
}

void BlockCopy::copy(BinaryOutput& output, std::int64_t offset, std::int64_t size) {
    if (order_ == output.order()) {
        output.copy_from(fd_, offset, size);
    } else {
        copy_reversed(output, offset, size);
    }
}

void BlockCopy::copy_reversed(BinaryOutput& output, std::int64_t offset, std::int64_t size) {
    buffer_.resize(kReversedChunk);
    while (size > 0) {
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(size, static_cast<std::int64_t>(kReversedChunk)));
        // Reads at an explicit offset, so the descriptor's own file position neither matters nor
        // moves.
        const ssize_t got = ::pread(fd_, buffer_.data(), wanted, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw append_failure(name_, std::string("cannot read: ") + std::strerror(errno));
        }
        // A scanned block lies wholly in the file, which its lock keeps as it is.
        if (got == 0) {
            throw append_failure(name_, "cannot read: the file changed while it was appended");
        }
        // A short read may end inside a word, so only whole words are taken and the rest is read
        // again: 10 bytes give 2 words, and the next read starts 8 bytes on.
        const std::size_t words = static_cast<std::size_t>(got) / 4;
        if (words == 0) {
            continue;
        }
        char* at = output.append_words(words);
        for (std::size_t i = 0; i < words; ++i) {
            std::uint32_t word;
            // memcpy keeps the access valid whatever the alignment of either buffer.
            std::memcpy(&word, buffer_.data() + 4 * i, 4);
            word = format::reverse_bytes(word);
            std::memcpy(at + 4 * i, &word, 4);
        }
        offset += static_cast<std::int64_t>(4 * words);
        size -= static_cast<std::int64_t>(4 * words);
    }
}

}  // namespace zuravavere::append
