// The binary output file: little-endian 32-bit fields written through one
// large buffer, with in-place patching of fields already written and cutting
// back of a block that failed.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zuravavere {

class BinaryOutput {
  public:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

    // Creates or truncates the file; fatal "output file open error" on failure.
    explicit BinaryOutput(const std::string& path);
    // Closes without flushing; call close() to keep buffered bytes.
    ~BinaryOutput();

    BinaryOutput(const BinaryOutput&) = delete;
    BinaryOutput& operator=(const BinaryOutput&) = delete;

    void put_int32(std::int32_t value) { put_word(static_cast<std::uint32_t>(value)); }
    void put_float32(float value) { put_word(std::bit_cast<std::uint32_t>(value)); }
    // The text's first 80 bytes, then zero bytes up to 80.
    void put_fixed80(std::string_view text);

    // Bytes written so far, buffered ones included.
    std::int64_t position() const noexcept {
        return flushed_bytes_ + static_cast<std::int64_t>(fill_);
    }

    // Fatal "output file write error" unless the file can be positioned, which
    // patching a block's leading fields needs.
    void require_positionable();
    // Overwrites bytes at an earlier position with little-endian words.
    void patch_words(std::int64_t offset, const std::uint32_t* words, std::size_t count);
    // Drops everything from offset on; best effort, for failure paths.
    void cut_back(std::int64_t offset) noexcept;

    // Fatal "output file write error" when the bytes cannot be written.
    void flush();
    // Flushes and closes; false when closing fails.
    bool close();

  private:
    static std::uint32_t to_little_endian(std::uint32_t word) noexcept {
        if constexpr (std::endian::native == std::endian::big) {
            word =
                (word >> 24) | ((word >> 8) & 0xFF00u) | ((word << 8) & 0xFF0000u) | (word << 24);
        }
        return word;
    }
    void put_word(std::uint32_t word) {
        if (fill_ + 4 > kBufferSize) [[unlikely]] {
            flush();
        }
        word = to_little_endian(word);
        std::memcpy(buffer_.data() + fill_, &word, 4);
        fill_ += 4;
    }
    void write_all(const char* data, std::size_t size, std::int64_t offset);

    int fd_;
    std::vector<char> buffer_;
    std::size_t fill_ = 0;
    std::int64_t flushed_bytes_ = 0;
    bool failed_ = false;
};

}  // namespace zuravavere
