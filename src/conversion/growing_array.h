// A growable array for the chunks of the parallel conversion.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

namespace zuravavere {

// An array of trivially copyable values that keeps its storage when cleared
// and never initialises it, so that a chunk's output costs no per-point work.
template <typename T>
class GrowingArray {
  public:
    std::size_t size() const noexcept { return size_; }
    const T* data() const noexcept { return data_.get(); }
    T* data() noexcept { return data_.get(); }
    std::size_t capacity() const noexcept { return capacity_; }
    const T& operator[](std::size_t i) const noexcept { return data_[i]; }
    void clear() noexcept { size_ = 0; }
    // At most the capacity.
    void truncate(std::size_t size) noexcept { size_ = size; }
    // Storage for COUNT values in all, never touched here: the pages a parse
    // does not fill cost no memory.
    void reserve(std::size_t count) {
        if (count > capacity_) {
            grow(count);
        }
    }
    // Room for COUNT more values, counted in the size, left to the caller to fill.
    T* extend(std::size_t count) {
        if (size_ + count > capacity_) {
            grow(size_ + count);
        }
        T* at = data_.get() + size_;
        size_ += count;
        return at;
    }

  private:
    void grow(std::size_t needed) {
        std::size_t capacity = capacity_ == 0 ? 1024 : capacity_;
        while (capacity < needed) {
            capacity *= 2;
        }
        auto data = std::make_unique_for_overwrite<T[]>(capacity);
        std::copy(data_.get(), data_.get() + size_, data.get());
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<T[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace zuravavere
