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
    // Starts on CAPACITY values at STORAGE, which must outlive the array, in
    // place of storage of its own; it takes storage of its own only to grow
    // beyond them. The values are dropped.
    void use_storage(T* storage, std::size_t capacity) noexcept {
        owned_.reset();
        data_ = storage;
        capacity_ = capacity;
        size_ = 0;
    }

    std::size_t size() const noexcept { return size_; }
    const T* data() const noexcept { return data_; }
    T* data() noexcept { return data_; }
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
        T* at = data_ + size_;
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
        std::copy(data_, data_ + size_, data.get());
        owned_ = std::move(data);
        data_ = owned_.get();
        capacity_ = capacity;
    }

    std::unique_ptr<T[]> owned_;
    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace zuravavere
