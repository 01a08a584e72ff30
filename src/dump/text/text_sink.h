// Text handed on in pieces of 64 KiB as it is made, so that an output whose
// length grows with the number of variables (a block of the report, a .vtp
// file's XML) never stands whole in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace zuravavere::dump {

class TextSink {
  public:
    static constexpr std::size_t kPieceSize = std::size_t{64} << 10;

    // WRITE takes each piece; what it throws leaves the sink's callers.
    explicit TextSink(std::function<void(std::string_view)> write) : write_(std::move(write)) {}

    void append(std::string_view text) {
        text_ += text;
        if (text_.size() >= kPieceSize) {
            flush();
        }
    }
    void append(char c) { append(std::string_view(&c, 1)); }

    // Hands on what is gathered. Not done on destruction, where WRITE could
    // not report a failure: a caller flushes at the end of each whole part.
    void flush() {
        if (!text_.empty()) {
            write_(text_);
            text_.clear();
        }
    }

  private:
    std::function<void(std::string_view)> write_;
    std::string text_;
};

}  // namespace zuravavere::dump
