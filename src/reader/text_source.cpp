#include "reader/text_source.h"

#include <unistd.h>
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

TextSource::TextSource(int fd, std::vector<char>&& buffer) : fd_(fd), buffer_(std::move(buffer)) {
    if (buffer_.size() < kMinBufferSize) {
        buffer_.resize(kReadSize);
    }
    cursor_ = buffer_.data();
    limit_ = buffer_.data();
}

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

void TextSource::ensure_token() {
    const char* scanned = cursor_;
    for (;;) {
        while (scanned < limit_ && !is_whitespace(static_cast<unsigned char>(*scanned))) {
            ++scanned;
        }
        if (scanned < limit_ || exhausted_) {
            return;
        }
        const std::ptrdiff_t done = scanned - cursor_;
        if (!fill_more()) {
            return;
        }
        scanned = cursor_ + done;
    }
}

bool TextSource::read_word(std::string& word) {
    word.clear();
    skip_whitespace();
    for (int byte = peek(); byte >= 0 && !is_whitespace(static_cast<unsigned char>(byte));
         byte = peek()) {
        word.push_back(static_cast<char>(byte));
        ++cursor_;
    }
    return !word.empty();
}

bool TextSource::read_line(std::string& line) {
    line.clear();
    if (peek() < 0) {
        return false;
    }
    for (;;) {
        const auto available = static_cast<std::size_t>(limit_ - cursor_);
        const char* line_feed = static_cast<const char*>(std::memchr(cursor_, '\n', available));
        if (line_feed != nullptr) {
            line.append(cursor_, line_feed);
            cursor_ = line_feed + 1;
            ++line_number_;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            line.push_back('\n');
            return true;
        }
        line.append(cursor_, limit_);
        cursor_ = limit_;
        if (!fill_more()) {
            return true;
        }
    }
}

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
