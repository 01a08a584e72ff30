// A block of memory for the large buffers of a conversion, in whole 2 MiB
// pages where the system offers them. Touching fresh memory page by page
// costs a page fault per 4 KiB, and on virtual machines a fault can cost more
// than parsing the bytes that fill the page; a 2 MiB page costs one.
#pragma once

#include <cstddef>

namespace zuravavere {

class PageBlock {
  public:
    static constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

    PageBlock() noexcept = default;
    // At least BYTES bytes, rounded up to whole large pages; throws
    // std::bad_alloc when the system has no memory for them.
    explicit PageBlock(std::size_t bytes);
    ~PageBlock();
    PageBlock(PageBlock&& other) noexcept;
    PageBlock& operator=(PageBlock&& other) noexcept;
    PageBlock(const PageBlock&) = delete;
    PageBlock& operator=(const PageBlock&) = delete;

    char* data() const noexcept { return data_; }
    // The usable size: the rounded one.
    std::size_t size() const noexcept { return size_; }

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace zuravavere
