// A stream whose bytes stay in memory, for code that prints to a console or
// writes to a FILE: what it printed can be compared byte for byte.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace zuravavere::testing {

class MemoryStream {
  public:
    // Throws std::bad_alloc when the stream cannot be opened.
    MemoryStream();
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    std::FILE* file() const noexcept { return file_; }
    // Everything written so far.
    std::string text();

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

}  // namespace zuravavere::testing
