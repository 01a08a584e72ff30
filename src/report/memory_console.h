// A console in memory: what a Report prints to it is kept as it would have
// reached the console, to be printed later, such as the debug lines of a
// header read ahead, printed at its input's turn.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace zuravavere {

class MemoryConsole {
  public:
    // Throws std::bad_alloc when the system gives no memory stream.
    MemoryConsole();
    ~MemoryConsole();
    MemoryConsole(const MemoryConsole&) = delete;
    MemoryConsole& operator=(const MemoryConsole&) = delete;

    // Where to print; until take().
    std::FILE* file() const noexcept { return file_; }
    // Everything printed so far; printing may go on.
    std::string text();
    // Everything printed, once: the file is closed.
    std::string take();

  private:
    char* text_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

}  // namespace zuravavere
