// Buffered reader of one input file with the text-mode rules of the format:
// a byte 0x1A ends the input as if the file ended there, and a carriage
// return before a line feed is dropped from the lines handed out whole.
// Elsewhere a carriage return is ordinary whitespace, so the number scanner
// never needs a translated copy of the data. The source alone moves through
// the buffer, refills it and counts line feeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/console_progress.h"

namespace zuravavere {

// The whitespace of the format: space and 0x09 to 0x0D, as bits of a mask
// indexed by the byte, which takes fewer instructions than the comparisons:
// the hot loops skip a blank before every number.
inline constexpr std::uint64_t kWhitespaceBits =
    (std::uint64_t{1} << ' ') | (std::uint64_t{0x1F} << 0x09);
inline constexpr std::uint64_t kInlineBlankBits = kWhitespaceBits & ~(std::uint64_t{1} << '\n');

inline bool is_whitespace(unsigned char byte) noexcept {
    return byte <= ' ' && ((kWhitespaceBits >> byte) & 1) != 0;
}

// Whitespace that does not end a line.
inline bool is_inline_blank(unsigned char byte) noexcept {
    return byte <= ' ' && ((kInlineBlankBits >> byte) & 1) != 0;
}

inline const char* skip_inline_blanks(const char* p, const char* end) noexcept {
    while (p < end && is_inline_blank(static_cast<unsigned char>(*p))) {
        ++p;
    }
    return p;
}

// Bytes for a TextSource that does not read a file itself: the parallel
// conversion hands the one-thread reader bytes it has already read.
class ByteSupplier {
  public:
    virtual ~ByteSupplier() = default;
    // Copies up to CAPACITY bytes to DESTINATION; 0 at the end of the input.
    // Fails the way reading the file would have.
    virtual std::size_t supply(char* destination, std::size_t capacity) = 0;
};

// Where a source stands, so that another one can go on from there.
struct SourcePosition {
    std::int64_t line_number = 1;
    std::int64_t offset = 0;       // of the next byte in the file
    bool after_line_feed = false;  // the byte before it is a line feed
};

class TextSource {
  public:
    static constexpr std::size_t kReadSize = std::size_t{1} << 20;
    // Bytes the hot loop may look at past a token start without checking for
    // the buffer's end; longer tokens take the slow path through ensure_token().
    static constexpr std::ptrdiff_t kLookahead = 4096;

    // Reads from fd, which stays owned by the caller.
    explicit TextSource(int fd);
    // The same, reading into BUFFER, so that a series of inputs allocates it
    // once; release_buffer() gives it back. A buffer smaller than
    // kMinBufferSize (an empty one) gets kReadSize bytes; a larger one is used
    // at its size, as far as the lines allow: a reader of headers alone reads
    // no more than it needs.
    static constexpr std::size_t kMinBufferSize = 2 * static_cast<std::size_t>(kLookahead);
    TextSource(int fd, std::vector<char>&& buffer);
    // Goes on at START with the bytes SUPPLIER hands out, which must contain
    // no 0x1A.
    TextSource(ByteSupplier& supplier, const SourcePosition& start);

    TextSource(const TextSource&) = delete;
    TextSource& operator=(const TextSource&) = delete;

    // PROGRESS hears of every refill how many bytes have been read.
    void set_progress(ConsoleProgress* progress) noexcept { progress_ = progress; }
    // A failed read names NAME, which must outlive the source, and the system's reason.
    void set_input_name(std::string_view name) noexcept { input_name_ = name; }

    const char* cursor() const noexcept { return cursor_; }
    const char* limit() const noexcept { return limit_; }
    // Moves the cursor forward within the line; never over a line feed.
    void set_cursor(const char* cursor) noexcept { cursor_ = cursor; }

    // -1 at the end of the input.
    int peek();
    bool at_end() { return peek() < 0; }

    // For the hot loop: makes at least kLookahead bytes available after P, a
    // position within the current buffer, or all that is left. Returns where
    // P now lies.
    const char* ensure_lookahead(const char* p) {
        if (limit_ - p < kLookahead && !exhausted_) [[unlikely]] {
            cursor_ = p;
            fill_more();
            return cursor_;
        }
        return p;
    }
    // Makes the token at the cursor (up to the next whitespace byte or the
    // end of the input) available in the buffer, with the byte after it; false
    // when it is longer than MAX_BYTES, with at least MAX_BYTES + 1 of its
    // bytes available: no token makes the buffer grow further.
    bool ensure_token(std::size_t max_bytes);

    // Skips spaces, tabs, line ends and the other whitespace bytes.
    void skip_whitespace();
    // Skips whitespace up to a line feed, which stays.
    void skip_inline_blanks();
    // Consumes a line feed at the cursor, if one stands there.
    void consume_line_feed();
    // For the hot loop: continues after LINE_FEED, a line feed in the buffer.
    void advance_past_line_feed(const char* line_feed) noexcept {
        cursor_ = line_feed + 1;
        ++line_number_;
    }

    // A whitespace-delimited word, after any whitespace; false at the end of
    // the input, and for a word longer than MAX_BYTES, which leaves WORD empty.
    bool read_word(std::string& word, std::size_t max_bytes);
    // The rest of the current line with its line feed (a CR LF pair reads as
    // LF). A line of more than MAX_BYTES before its line end is too long: the
    // cursor then stays within it, on the same line, and LINE holds at most
    // MAX_BYTES + 2 of its bytes.
    enum class LineRead { line, too_long, end_of_input };
    LineRead read_line(std::string& line, std::size_t max_bytes);
    // Up to max_bytes of the current line from the cursor, without consuming them.
    std::string preview_line(std::size_t max_bytes);

    // 1 for the first line; counts line feeds consumed.
    std::int64_t line_number() const noexcept { return line_number_; }
    // Once the cursor is at the end of the input: the number of its last line,
    // which is not the line after a final line feed.
    std::int64_t last_line_number() const noexcept {
        return ends_with_line_feed_ && line_number_ > 1 ? line_number_ - 1 : line_number_;
    }
    // Byte offset in the file of the cursor.
    std::int64_t raw_offset() const noexcept {
        return buffer_file_offset_ + (cursor_ - buffer_.data());
    }

    // The bytes read but not consumed yet, and whether the input has ended
    // after them (at its end or at a 0x1A).
    const char* buffered_begin() const noexcept { return cursor_; }
    std::size_t buffered_size() const noexcept {
        return static_cast<std::size_t>(limit_ - cursor_);
    }
    bool input_exhausted() const noexcept { return exhausted_; }
    // Of the cursor, for a source that goes on from there.
    SourcePosition position() const noexcept;
    std::vector<char> release_buffer() noexcept { return std::move(buffer_); }

  private:
    // Keeps [cursor, limit) and reads more after it, growing the buffer when
    // it is full. Returns false when no byte could be added.
    bool fill_more();

    int fd_;
    ByteSupplier* supplier_ = nullptr;  // read instead of fd_ when set
    std::vector<char> buffer_;
    const char* cursor_;
    const char* limit_;
    std::int64_t buffer_file_offset_ = 0;
    std::int64_t line_number_ = 1;
    bool exhausted_ = false;
    bool ends_with_line_feed_ = false;  // of the bytes read so far
    ConsoleProgress* progress_ = nullptr;
    std::string_view input_name_;
};

}  // namespace zuravavere
