// Buffered reader of one input file with the text-mode rules of the format:
// a byte 0x1A ends the input as if the file ended there, and a carriage
// return before a line feed is dropped from the lines handed out whole.
// Elsewhere a carriage return is ordinary whitespace, so the number scanner
// never needs a translated copy of the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zuravavere {

class TextSource {
  public:
    static constexpr std::size_t kReadSize = std::size_t{1} << 20;
    // Bytes the hot loop may look at past a token start without checking for
    // the buffer's end; longer tokens take the slow path through fill_more().
    static constexpr std::ptrdiff_t kLookahead = 4096;

    // Reads from fd, which stays owned by the caller.
    explicit TextSource(int fd);

    TextSource(const TextSource&) = delete;
    TextSource& operator=(const TextSource&) = delete;

    const char* cursor() const noexcept { return cursor_; }
    const char* limit() const noexcept { return limit_; }
    void set_cursor(const char* cursor) noexcept { cursor_ = cursor; }
    // True once every byte up to the end of the input is in the buffer.
    bool exhausted() const noexcept { return exhausted_; }

    // Keeps [cursor, limit) and reads more after it, growing the buffer when
    // it is full. Returns false when no byte could be added.
    bool fill_more();
    // Makes at least kLookahead bytes available after the cursor, or all that is left.
    void ensure_lookahead() {
        if (limit_ - cursor_ < kLookahead && !exhausted_) {
            fill_more();
        }
    }

    // 1 for the first line; counts line feeds consumed.
    std::int64_t line_number() const noexcept { return line_number_; }
    void count_line_feed() noexcept { ++line_number_; }
    // Once the cursor is at the end of the input: the number of its last line,
    // which is not the line after a final line feed.
    std::int64_t last_line_number() const noexcept {
        return ends_with_line_feed_ && line_number_ > 1 ? line_number_ - 1 : line_number_;
    }
    // Byte offset in the file of the cursor.
    std::int64_t raw_offset() const noexcept {
        return buffer_file_offset_ + (cursor_ - buffer_.data());
    }

    // -1 at the end of the input.
    int peek();
    // Skips spaces, tabs, line ends and the other whitespace bytes.
    void skip_whitespace();
    // A whitespace-delimited word, after any whitespace; false at the end of the input.
    bool read_word(std::string& word);
    // The rest of the current line with its line feed (a CR LF pair reads as LF);
    // false when the input has already ended.
    bool read_line(std::string& line);
    // Up to max_bytes of the current line from the cursor, without consuming them.
    std::string preview_line(std::size_t max_bytes);

  private:
    int fd_;
    std::vector<char> buffer_;
    const char* cursor_;
    const char* limit_;
    std::int64_t buffer_file_offset_ = 0;
    std::int64_t line_number_ = 1;
    bool exhausted_ = false;
    bool ends_with_line_feed_ = false;  // of the bytes read so far
};

inline bool is_whitespace(unsigned char byte) noexcept {
    return byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
}

// Whitespace that does not end a line.
inline bool is_inline_whitespace(unsigned char byte) noexcept {
    return byte == ' ' || byte == '\t' || byte == '\v' || byte == '\f' || byte == '\r';
}

}  // namespace zuravavere
