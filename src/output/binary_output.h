// The binary output file: 32-bit words in the file's byte order and 80-byte
// text fields, written through one large buffer, with in-place patching of
// fields already written and a checkpoint per block that cuts a failed block
// back out of the file.
#pragma once

#include <unistd.h>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/page_block.h"
#include "format/particle_format.h"
#include "output/file_identity.h"
#include "output/locked_output.h"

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
    // Flushes the block to the file and keeps it: a run that stops from now
    // on keeps it. A write error is fatal and leaves the block to be cut back.
    void commit();

  private:
    BinaryOutput& output_;
    std::int64_t start_;
    bool committed_ = false;
};

class BinaryOutput {
  public:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

    using BufferFunction = PageBlock (*)(std::size_t bytes);
    static PageBlock page_block(std::size_t bytes) { return PageBlock(bytes); }

    // Opens the file, creating it when missing, and locks it (see
    // LockedOutput); it is truncated only when the first bytes are written.
    // Until close(), a stop signal cuts it back to its committed blocks. The
    // buffer comes from ALLOCATE once the file is open; when that fails, a
    // file this run created is removed again.
    explicit BinaryOutput(const std::string& path,
                          format::ByteOrder order = format::ByteOrder::plain,
                          BufferFunction allocate = page_block);
    // Closes without flushing, leaving only committed blocks: an existing
    // file that none of them reached is left as it was, and a file this run
    // created without a committed block is removed.
    ~BinaryOutput();

    BinaryOutput(const BinaryOutput&) = delete;
    BinaryOutput& operator=(const BinaryOutput&) = delete;

    BlockCheckpoint begin_block() { return BlockCheckpoint(*this); }

    // One word in order(), the buffer flushed first when it is full: the
    // flush falls at the word that does not fit, wherever its record starts.
    void put_word(std::uint32_t word) {
        if (fill_ + 4 > kBufferSize) [[unlikely]] {
            flush();
        }
        format::store_word(buffer_.data() + fill_, word, order_);
        fill_ += 4;
    }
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
    // Which file the output is, to tell it from the inputs.
    const FileIdentity& identity() const noexcept { return file_.identity(); }
    // The texts of warnings about how the file was opened (no locks, no hard
    // links), in order.
    const std::vector<std::string>& open_warnings() const noexcept { return file_.warnings(); }

    // The text's first 80 bytes, then zero bytes up to 80.
    void put_fixed80(std::string_view text);

    // The file already holds whole blocks up to END (a header and its blocks),
    // which this run adds to rather than replaces: writing continues at END,
    // and a stop or failure cuts the file back to no less than END. Before
    // anything is written; the file's words are in ORDER.
    void continue_at(std::int64_t end, format::ByteOrder order);

    // Copies SIZE bytes at OFFSET of the file open as INPUT_FD (in this
    // file's byte order already) after what is written: inside the kernel
    // where it can (copy_file_range), else through the buffer. Fatal "output
    // file write error" when they cannot be copied.
    void copy_from(int input_fd, std::int64_t offset, std::int64_t size);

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
    using CloseFunction = int (*)(int fd);
    // Flushes and closes the file with CLOSE_FILE; fatal "output file write
    // error" when closing fails or a write failed before.
    void close(CloseFunction close_file = ::close);

  private:
    friend class BlockCheckpoint;

    // Flushes, and grows the buffer for a record of BYTES larger than it.
    void make_room(std::size_t bytes);
    // Drops everything from OFFSET on; best effort, for failure paths.
    void cut_back(std::int64_t offset) noexcept;
    void write_all(const char* data, std::size_t size, std::int64_t offset);
    // Copies through the buffer, where the kernel cannot copy.
    void copy_through_buffer(int input_fd, std::int64_t offset, std::int64_t size);
    // Truncates the file for the run's first bytes.
    void begin_writing();
    [[noreturn]] void write_failed(int error_number);

    std::string path_;
    // Before the buffer, so that a failure to get the buffer closes the file
    // and removes it when this run created it.
    LockedOutput file_;
    format::ByteOrder order_;
    PageBlock buffer_;
    // Bytes of buffer_ in use: kBufferSize, or a record's size when larger.
    std::size_t capacity_ = kBufferSize;
    std::size_t fill_ = 0;
    std::int64_t flushed_bytes_ = 0;
    bool failed_ = false;
    int failed_error_ = 0;  // errno of the failed write
};

}  // namespace zuravavere
