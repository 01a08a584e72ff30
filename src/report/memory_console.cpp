/*
 * Collects printed text in a memory stream. The C library brings the text pointer and size up to
 * date on a flush or close, so both readers do one first.
 */
#include "report/memory_console.h"

#include <cstdlib>
#include <new>

namespace zuravavere {

MemoryConsole::MemoryConsole() : file_(::open_memstream(&text_, &size_)) {
    if (file_ == nullptr) {
        throw std::bad_alloc();
    }
}

MemoryConsole::~MemoryConsole() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    std::free(text_);
}

std::string MemoryConsole::text() {
    std::fflush(file_);
    return std::string(text_, size_);
}

std::string MemoryConsole::take() {
    std::fclose(file_);
    // Null keeps the destructor from closing the stream again.
    file_ = nullptr;
    return std::string(text_, size_);
}

}  // namespace zuravavere
