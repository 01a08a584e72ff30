#include "common/page_block.h"

#include <sys/mman.h>
#include <cstdint>
#include <new>
#include <utility>

namespace zuravavere {

PageBlock::PageBlock(std::size_t bytes) {
    const std::size_t size = (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
    if (size == 0) {
        return;
    }
    // Mapped one large page too long, so that an aligned start can be cut out.
    const std::size_t mapped = size + kLargePageBytes;
    void* start =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = (address + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
    const std::size_t before = aligned - address;
    if (before > 0) {
        ::munmap(start, before);
    }
    const std::size_t after = mapped - before - size;
    if (after > 0) {
        ::munmap(static_cast<char*>(start) + before + size, after);
    }
    // From the mapping's pointer rather than from the integer: the compiler
    // keeps knowing where the block comes from.
    data_ = static_cast<char*>(start) + before;
    size_ = size;
#ifdef MADV_HUGEPAGE
    // Advice only: without large pages the block works the same, page by page.
    ::madvise(data_, size_, MADV_HUGEPAGE);
#endif
}

PageBlock::~PageBlock() {
    if (data_ != nullptr) {
        ::munmap(data_, size_);
    }
}

PageBlock::PageBlock(PageBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageBlock& PageBlock::operator=(PageBlock&& other) noexcept {
    if (this != &other) {
        if (data_ != nullptr) {
            ::munmap(data_, size_);
        }
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

}  // namespace zuravavere
