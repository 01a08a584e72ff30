/*
 * Reads an input through one growing buffer and hands out words, lines and single bytes from it.
 * The unread bytes lie between the cursor and the limit; when a method runs out of them it calls
 * fill_more(), which moves them to the front and reads more behind them. The file offset of the
 * buffer's start and the line number advance along with the cursor, so a position can be given at
 * a refill or in between. Once the input is exhausted, nothing more is read.
 */
#include "reader/text_source.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/file_failure.h"
#include "common/tool_exit.h"

namespace zuravavere {

namespace {
constexpr char kEndOfInputByte = 0x1A;
}

TextSource::TextSource(int fd)
    : fd_(fd), buffer_(kReadSize), cursor_(buffer_.data()), limit_(buffer_.data()) {}

// The cursor and limit are set in the body, after the resize, which may move the storage they
// point into.
TextSource::TextSource(int fd, std::vector<char>&& buffer) : fd_(fd), buffer_(std::move(buffer)) {
    if (buffer_.size() < kMinBufferSize) {
        buffer_.resize(kReadSize);
    }
    cursor_ = buffer_.data();
    limit_ = buffer_.data();
}

// The line feed flag comes from START, so that last_line_number() is still right when the supplier
// has no bytes left to give.
TextSource::TextSource(ByteSupplier& supplier, const SourcePosition& start)
    : fd_(-1),
      supplier_(&supplier),
      buffer_(kReadSize),
      cursor_(buffer_.data()),
      limit_(buffer_.data()),
      buffer_file_offset_(start.offset),
      line_number_(start.line_number),
      ends_with_line_feed_(start.after_line_feed) {}

SourcePosition TextSource::position() const noexcept {
    const bool after_line_feed =
        cursor_ > buffer_.data() ? cursor_[-1] == '\n' : ends_with_line_feed_;
    return {line_number_, raw_offset(), after_line_feed};
}

// A refill may move the bytes or the whole buffer, so a pointer into it held across the call is
// stale; callers keep an offset from the cursor instead, or start again from the cursor. On
// exhausted input it returns before touching anything.
bool TextSource::fill_more() {
    if (exhausted_) {
        return false;
    }
    const std::size_t kept = static_cast<std::size_t>(limit_ - cursor_);
    const std::size_t consumed = static_cast<std::size_t>(cursor_ - buffer_.data());
    if (consumed > 0) {
        std::memmove(buffer_.data(), cursor_, kept);
        buffer_file_offset_ += static_cast<std::int64_t>(consumed);
    }
    if (buffer_.size() - kept < buffer_.size() / 2) {
        // Only a token or line longer than half the buffer gets here.
        buffer_.resize(buffer_.size() * 2);
    }
    // Taken only after the resize above, which may have moved the storage.
    char* data = buffer_.data();
    std::size_t filled = kept;
    bool added = false;
    while (!exhausted_ && filled < buffer_.size()) {
        const ssize_t count =
            supplier_ != nullptr
                ? static_cast<ssize_t>(supplier_->supply(data + filled, buffer_.size() - filled))
                : ::read(fd_, data + filled, buffer_.size() - filled);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (input_name_.empty()) {
                fatal_error("input file read error");
            }
            file_failure(input_name_, errno, "input file read error");
        }
        if (count == 0) {
            exhausted_ = true;
            break;
        }
        const char* marker =
            static_cast<const char*>(std::memchr(data + filled, kEndOfInputByte, count));
        if (marker != nullptr) {
            // The marker and what follows it are dropped. A piece "ab", 0x1A, "cd" adds two bytes;
            // a marker at the very start of a piece adds none, but bytes added by an earlier pass
            // still count.
            added = added || marker != data + filled;
            filled = static_cast<std::size_t>(marker - data);
            exhausted_ = true;
            break;
        }
        filled += static_cast<std::size_t>(count);
        added = true;
        // A pipe hands out small pieces; one look-ahead's worth is enough to go on.
        if (filled - kept >= static_cast<std::size_t>(kLookahead)) {
            break;
        }
    }
    cursor_ = data;
    limit_ = data + filled;
    // When the buffer ends up empty the flag keeps its value, which tells of the last byte
    // consumed; last_line_number() needs it at the end of the input.
    if (filled > 0) {
        ends_with_line_feed_ = data[filled - 1] == '\n';
    }
    if (progress_ != nullptr) {
        progress_->update(buffer_file_offset_ + static_cast<std::int64_t>(filled));
    }
    return added;
}

int TextSource::peek() {
    if (cursor_ == limit_ && !fill_more()) {
        return -1;
    }
    // Through unsigned char, so that a byte 0xFF reads as 255 and not as the -1 of the end.
    return static_cast<unsigned char>(*cursor_);
}

void TextSource::skip_whitespace() {
    for (;;) {
        while (cursor_ < limit_ && is_whitespace(static_cast<unsigned char>(*cursor_))) {
            if (*cursor_ == '\n') {
                ++line_number_;
            }
            ++cursor_;
        }
        if (cursor_ < limit_ || !fill_more()) {
            return;
        }
    }
}

void TextSource::skip_inline_blanks() {
    for (;;) {
        // The qualifier is needed: inside the class the plain name finds this method and not the
        // free function.
        cursor_ = zuravavere::skip_inline_blanks(cursor_, limit_);
        if (cursor_ < limit_ || !fill_more()) {
            return;
        }
    }
}

void TextSource::consume_line_feed() {
    if (peek() == '\n') {
        advance_past_line_feed(cursor_);
    }
}

// Scans for the token's end and refills until it is found, the input ends or the token proves too
// long. With MAX_BYTES 4, "abcd " stops at the blank after 4 bytes and passes, while "abcde"
// reaches 5 and fails. The cursor stays at the token's start either way.
bool TextSource::ensure_token(std::size_t max_bytes) {
    const char* scanned = cursor_;
    for (;;) {
        const char* stop = static_cast<std::size_t>(limit_ - cursor_) > max_bytes
                               ? cursor_ + max_bytes + 1
                               : limit_;
        while (scanned < stop && !is_whitespace(static_cast<unsigned char>(*scanned))) {
            ++scanned;
        }
        if (static_cast<std::size_t>(scanned - cursor_) > max_bytes) {
            return false;
        }
        if (scanned < limit_ || exhausted_) {
            return true;
        }
        // The refill moves the token, so the progress is kept as a distance and no byte is scanned
        // twice.
        const std::ptrdiff_t done = scanned - cursor_;
        if (!fill_more()) {
            return true;
        }
        scanned = cursor_ + done;
    }
}

// The whitespace before the word is consumed even when the result is false; a word that is too
// long stays unread at the cursor. At the end of the input the token is empty, which passes
// ensure_token() and fails the last test.
bool TextSource::read_word(std::string& word, std::size_t max_bytes) {
    word.clear();
    skip_whitespace();
    if (!ensure_token(max_bytes)) {
        return false;
    }
    const char* end = cursor_;
    while (end < limit_ && !is_whitespace(static_cast<unsigned char>(*end))) {
        ++end;
    }
    word.assign(cursor_, end);
    cursor_ = end;
    return !word.empty();
}

// Gathers the line piece by piece, since it may span several refills. With MAX_BYTES 80 it keeps
// up to 82 bytes: 80 and a CR before the line feed come out as 80 and a line feed, but 81 other
// bytes are too long.
TextSource::LineRead TextSource::read_line(std::string& line, std::size_t max_bytes) {
    line.clear();
    if (peek() < 0) {
        return LineRead::end_of_input;
    }
    // Room for the line, the carriage return of a CR LF pair and one byte
    // more, which shows that the line is too long.
    const std::size_t kept_at_most = max_bytes + 2;
    for (;;) {
        const auto room = kept_at_most - line.size();
        const auto available = std::min(static_cast<std::size_t>(limit_ - cursor_), room);
        const char* line_feed = static_cast<const char*>(std::memchr(cursor_, '\n', available));
        if (line_feed != nullptr) {
            line.append(cursor_, line_feed);
            // Looks at LINE and not at the buffer, because the carriage return may have come with
            // the piece before a refill.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.size() > max_bytes) {
                return LineRead::too_long;
            }
            cursor_ = line_feed + 1;
            ++line_number_;
            line.push_back('\n');
            return LineRead::line;
        }
        line.append(cursor_, cursor_ + available);
        cursor_ += available;
        if (line.size() == kept_at_most) {
            return LineRead::too_long;
        }
        if (cursor_ == limit_ && !fill_more()) {
            // The last line, without a line feed; a lone carriage return stays.
            return line.size() > max_bytes ? LineRead::too_long : LineRead::line;
        }
    }
}

// Collects one byte more than MAX_BYTES, so that a carriage return just past the limit can be told
// from text: with 4, "abcd" and CR LF gives "abcd", and "abcdef" is cut to "abcd". A refill here
// may move the bytes but consumes none.
std::string TextSource::preview_line(std::size_t max_bytes) {
    if (limit_ - cursor_ <= static_cast<std::ptrdiff_t>(max_bytes + 1) && !exhausted_) {
        fill_more();
    }
    std::string text;
    const char* p = cursor_;
    for (; p < limit_ && *p != '\n' && text.size() <= max_bytes; ++p) {
        text.push_back(*p);
    }
    // A CR LF pair is a line end, as in the lines read whole.
    if (p < limit_ && *p == '\n' && !text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    if (text.size() > max_bytes) {
        text.resize(max_bytes);
    }
    return text;
}

}  // namespace zuravavere
