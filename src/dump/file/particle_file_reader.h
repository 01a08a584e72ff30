// Reads a binary particle file front to back through one fixed-size buffer:
// the header once, then each step block's leading fields and its records in
// runs of whole records, so that memory does not grow with the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/particle_format.h"

namespace zuravavere::dump {

struct ParticleFileHeader {
    format::ByteOrder byte_order = format::ByteOrder::plain;
    std::string format_name;
    std::int32_t major_version = 0;
    std::int32_t minor_version = 0;
    std::vector<std::string> labels;  // the variable names, in file order

    std::int64_t label_count() const noexcept { return static_cast<std::int64_t>(labels.size()); }
};

// A step block's leading fields and where the block lies.
struct BlockStart {
    std::int64_t index = 0;   // from 0, in file order
    std::int64_t offset = 0;  // of the step number
    std::int32_t step_number = 0;
    float time = 0.0f;
    std::int32_t particle_count = 0;
};

// Whole records lying one after another, still in the file's byte order.
// Valid until the reader is used again.
struct RecordRun {
    const char* data = nullptr;
    std::int64_t count = 0;
};

class ParticleFileReader {
  public:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

    // Reads the header from FD, which is positioned at the start of the file
    // and stays owned by the caller. Every member throws ParticleFileError
    // for bytes that are not a valid particle file and std::system_error when
    // reading fails. A variable count above format::kMaxVariables is refused
    // before any name is read. A block that announces more records than a
    // regular file holds is reported by next_block, before any of them is
    // handed out.
    explicit ParticleFileReader(int fd);
    ParticleFileReader(const ParticleFileReader&) = delete;
    ParticleFileReader& operator=(const ParticleFileReader&) = delete;

    const ParticleFileHeader& header() const noexcept { return header_; }
    std::int64_t record_size() const noexcept { return record_size_; }

    // Moves past whatever is left of the current block and reads the next
    // block's leading fields; false when the file ends where a block would start.
    bool next_block(BlockStart& block);

    // The next records of the current block, as many as the buffer holds; a
    // run of none once the block's records are all read.
    RecordRun next_records();

    // Where the next unread byte lies in the file.
    std::int64_t position() const noexcept {
        return buffer_offset_ + static_cast<std::int64_t>(begin_);
    }

  private:
    void read_header();
    // Makes WANTED bytes available from begin_ when the file still holds them;
    // returns how many are available, fewer only at the end of the file.
    std::size_t fill(std::size_t wanted);
    // The next word or text field; nothing when the file ends inside it.
    std::optional<std::uint32_t> take_word();
    std::optional<std::string_view> take_text_field();
    // Seeks past the current block's unread records in a regular file, reads
    // through them in any other.
    void skip_rest_of_block();
    [[noreturn]] void throw_block_overrun() const;

    int fd_;
    std::optional<std::int64_t> file_size_;  // known for regular files only
    std::vector<char> buffer_;
    std::size_t begin_ = 0;           // first unread byte in buffer_
    std::size_t end_ = 0;             // one past the last byte read into buffer_
    std::int64_t buffer_offset_ = 0;  // file offset of buffer_[0]
    bool at_end_of_file_ = false;

    ParticleFileHeader header_;
    std::int64_t record_size_ = 0;
    BlockStart block_;
    std::int64_t blocks_started_ = 0;
    std::int64_t records_left_ = 0;  // of the current block
};

}  // namespace zuravavere::dump
