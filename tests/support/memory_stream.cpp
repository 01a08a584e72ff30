/*
 * Wraps open_memstream, whose buffer pointer and size are current only after a flush or close.
 */
#include "memory_stream.h"

#include <cstdlib>
#include <new>

namespace zuravavere::testing {

MemoryStream::MemoryStream() : file_(::open_memstream(&data_, &size_)) {
    if (file_ == nullptr) {
        throw std::bad_alloc();
    }
}

MemoryStream::~MemoryStream() {
    std::fclose(file_);
    // fclose may still move the buffer.
    std::free(data_);
}

std::string MemoryStream::text() {
    std::fflush(file_);
    return std::string(data_, size_);
}

}  // namespace zuravavere::testing
