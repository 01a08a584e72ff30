// Splits the paths of an input into chunks of whole lines for the parser
// threads: the bytes the header reader has buffered, then the rest of the
// file, read once. A 0x1A ends the input as it does for the one-thread reader;
// a line longer than a chunk makes its chunk longer, up to the longest chunk,
// beyond which it is handed out in pieces of that length: the memory a chunk
// takes stays bounded whatever the input holds.
#pragma once

#include <poll.h>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pipeline/growing_array.h"
#include "reader/text_source.h"

namespace zuravavere {

struct ChunkExtent {
    std::size_t size = 0;
    // Of the chunk's first byte; its line number is left to the writer,
    // which counts the line feeds of the chunks before.
    SourcePosition start;
    bool last = false;         // nothing of the input follows
    bool read_failed = false;  // with last: reading the file failed after it
    int read_error = 0;        // then the system's reason, an errno value
    // A piece of a line longer than the longest chunk, with no line feed: the
    // line goes on in the next chunk.
    bool inside_line = false;
};

class ChunkReader {
  public:
    using PollFunction = int (*)(pollfd* fds, nfds_t count, int timeout);

    // Chunks of about CHUNK_SIZE bytes; at least 1. A chunk of a line longer
    // than CHUNK_SIZE holds at most LONGEST_CHUNK bytes, at least CHUNK_SIZE.
    // POLL waits for a read; tests pass one that fails.
    ChunkReader(std::size_t chunk_size, std::size_t longest_chunk, PollFunction poll = ::poll)
        : chunk_size_(chunk_size), longest_chunk_(longest_chunk), poll_(poll) {}

    // Starts an input: the bytes SOURCE has buffered but not consumed, at its
    // cursor, which stands at a line start, then whatever FD still holds
    // unless SOURCE has already met the end of the input.
    // When INTERRUPT_FD is not -1, a read waits for FD or INTERRUPT_FD to be
    // readable, and throws ChunkReader::Interrupted once INTERRUPT_FD is: a
    // pipe may keep a reader waiting for ever.
    void start(int fd, const TextSource& source, int interrupt_fd = -1);

    struct Interrupted {};

    // Fills BYTES with the next chunk. Every chunk but the last ends with a
    // line feed, or is a piece of a long line; after the last, next() must not
    // be called again.
    ChunkExtent next(GrowingArray<char>& bytes);

  private:
    // One read() after SIZE bytes of BYTES; sets exhausted_ at the end of the input.
    std::size_t read_more(GrowingArray<char>& bytes, std::size_t size);
    // Completes EXTENT for a chunk of SIZE bytes and moves past it.
    ChunkExtent finish(ChunkExtent& extent, GrowingArray<char>& bytes, std::size_t size);

    std::size_t chunk_size_;
    std::size_t longest_chunk_;
    PollFunction poll_;
    int fd_ = -1;
    int interrupt_fd_ = -1;
    // Read but not handed out yet: the header reader's buffered bytes, or the
    // end of a line read after the last chunk; the first carry_used_ are gone.
    std::vector<char> carry_;
    std::size_t carry_used_ = 0;
    std::int64_t offset_ = 0;  // of the carried bytes
    bool after_line_feed_ = false;
    bool exhausted_ = false;
    bool failed_ = false;
    int failure_ = 0;  // errno of the failed read
};

}  // namespace zuravavere
