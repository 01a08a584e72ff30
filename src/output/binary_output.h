// The binary output file: 32-bit words in the file's byte order and 80-byte
// text fields, written through one large buffer, with in-place patching of
// fields already written and a checkpoint per block that cuts a failed block
// back out of the file.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/page_block.h"
#include "format/particle_format.h"

namespace zuravavere {

class BinaryOutput;

// Everything written after the checkpoint was taken is removed again when it
// goes out of scope, unless commit() wrote it to the file first.
class BlockCheckpoint {
  public:
    explicit BlockCheckpoint(BinaryOutput& output);
    ~BlockCheckpoint();
    BlockCheckpoint(const BlockCheckpoint&) = delete;
    BlockCheckpoint& operator=(const BlockCheckpoint&) = delete;

    std::int64_t start() const noexcept { return start_; }
    // Flushes the block to the file and keeps it; a write error is fatal and
    // leaves the block to be cut back.
    void commit();

  private:
    BinaryOutput& output_;
    std::int64_t start_;
    bool committed_ = false;
};

class BinaryOutput {
  public:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

    // Creates or truncates the file; fatal "output file open error" on failure.
    explicit BinaryOutput(const std::string& path,
                          format::ByteOrder order = format::ByteOrder::plain);
    // Closes without flushing: only committed blocks reach the file.
    ~BinaryOutput();

    BinaryOutput(const BinaryOutput&) = delete;
    BinaryOutput& operator=(const BinaryOutput&) = delete;

    BlockCheckpoint begin_block() { return BlockCheckpoint(*this); }

    void put_int32(std::int32_t value) { put_word(static_cast<std::uint32_t>(value)); }
    void put_float32(float value) { put_word(std::bit_cast<std::uint32_t>(value)); }
    // Room for COUNT words after what is written, for the caller to fill with
    // format::store_word in order(): one check for a whole record.
    char* append_words(std::size_t count) {
        if (fill_ + 4 * count > capacity_) [[unlikely]] {
            make_room(4 * count);
        }
        char* at = buffer_.data() + fill_;
        fill_ += 4 * count;
        return at;
    }
    format::ByteOrder order() const noexcept { return order_; }

    // The text's first 80 bytes, then zero bytes up to 80.
    void put_fixed80(std::string_view text);

    // Bytes written so far, buffered ones included.
    std::int64_t position() const noexcept {
        return flushed_bytes_ + static_cast<std::int64_t>(fill_);
    }

    // Fatal "output file write error" unless the file can be positioned, which
    // patching a block's leading fields needs.
    void require_positionable() const;
    // Overwrites a block's leading fields, written earlier at OFFSET.
    void patch_block_fields(std::int64_t offset,
                            const std::array<std::uint32_t, format::kBlockLeadingWords>& words);

    // Fatal "output file write error" when the bytes cannot be written.
    void flush();
    // Flushes and closes; false when closing fails or a write failed before.
    bool close();

  private:
    friend class BlockCheckpoint;

    void put_word(std::uint32_t word) {
        if (fill_ + 4 > kBufferSize) [[unlikely]] {
            flush();
        }
        format::store_word(buffer_.data() + fill_, word, order_);
        fill_ += 4;
    }
    // Flushes, and grows the buffer for a record of BYTES larger than it.
    void make_room(std::size_t bytes);
    // Drops everything from OFFSET on; best effort, for failure paths.
    void cut_back(std::int64_t offset) noexcept;
    void write_all(const char* data, std::size_t size, std::int64_t offset);

    int fd_;
    format::ByteOrder order_;
    PageBlock buffer_;
    // Bytes of buffer_ in use: kBufferSize, or a record's size when larger.
    std::size_t capacity_ = kBufferSize;
    std::size_t fill_ = 0;
    std::int64_t flushed_bytes_ = 0;
    bool failed_ = false;
};

}  // namespace zuravavere
