/*
 * Decodes the file from a window of unread bytes, begin_ to end_, inside one buffer. A step that
 * needs bytes asks fill() for them, reads them at begin_ and moves begin_ on, so position() stays
 * the file offset of the next unread byte. The constructor parses the header first, because the
 * byte order and the record size found there govern everything after it. next_block() and
 * next_records() then share records_left_: the one sets it, the other counts it down, and a block
 * left early is skipped by the next next_block(). Text views and record runs point into the
 * buffer, which the next fill() may overwrite.
 */
#include "dump/file/particle_file_reader.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "dump/file/particle_file_error.h"

namespace zuravavere::dump {

namespace {

constexpr auto kWordSize = static_cast<std::size_t>(format::kWordSize);
constexpr auto kTextFieldSize = static_cast<std::size_t>(format::kTextFieldSize);

// To be called straight after the failed read(), before anything else can change errno.
[[noreturn]] void throw_read_error() {
    throw std::system_error(errno, std::generic_category(), "read");
}

// OFFSET is where the cut field starts, not where the file ends.
[[noreturn]] void throw_truncated(const std::string& field, std::int64_t offset) {
    throw ParticleFileError("truncated: " + field + " is cut short", offset);
}

std::string block_field(std::int64_t block_index, const char* field) {
    return "block " + std::to_string(block_index) + "'s " + field;
}

}  // namespace

// Records are handed out whole, so the widest one a file may hold must fit.
static_assert(format::record_size(format::kMaxVariables) <=
              static_cast<std::int64_t>(ParticleFileReader::kBufferSize));

ParticleFileReader::ParticleFileReader(int fd) : fd_(fd), buffer_(kBufferSize) {
    struct stat status {};
    // For a pipe, or when fstat() fails, file_size_ stays empty: an overlong block then shows only
    // when its records run out, and skipping reads instead of seeking.
    if (::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) {
        file_size_ = static_cast<std::int64_t>(status.st_size);
    }
    read_header();
}

void ParticleFileReader::read_header() {
    const std::size_t available = fill(kWordSize);
    if (available < kWordSize) {
        throw ParticleFileError(
            "not a binary particle file (" +
                (available == 0 ? std::string("empty") : std::to_string(available) + " bytes") +
                ")",
            0);
    }
    // Must come before the first take_word(), which decodes with the byte order stored here.
    if (!format::detect_byte_order(buffer_.data() + begin_, header_.byte_order)) {
        throw ParticleFileError("not a binary particle file (bad magic)", 0);
    }
    begin_ += kWordSize;

    // Each field's offset is noted before the field is taken, since taking it moves position() on
    // and the error must name the field's start.
    std::int64_t offset = position();
    const auto name = take_text_field();
    if (!name) {
        throw_truncated("the format name", offset);
    }
    // Copied at once: the view points into the buffer, and the next fill() may move other bytes
    // there.
    header_.format_name = *name;
    offset = position();
    const auto major = take_word();
    if (!major) {
        throw_truncated("the major version", offset);
    }
    offset = position();
    const auto minor = take_word();
    if (!minor) {
        throw_truncated("the minor version", offset);
    }
    offset = position();
    const auto count = take_word();
    if (!count) {
        throw_truncated("the variable count", offset);
    }
    header_.major_version = static_cast<std::int32_t>(*major);
    header_.minor_version = static_cast<std::int32_t>(*minor);
    const auto label_count = static_cast<std::int32_t>(*count);
    if (label_count < 0) {
        throw ParticleFileError("negative variable count (" + std::to_string(label_count) + ")",
                                offset);
    }
    // Refused before any name is held: a sparse file backs any count, and
    // the names and every per-variable table after them grow with it.
    if (label_count > format::kMaxVariables) {
        throw ParticleFileError("too many variables (" + std::to_string(label_count) +
                                    ", at most " + std::to_string(format::kMaxVariables) + ")",
                                offset);
    }
    // Names are kept only once read, so a count the file is too short for
    // costs no memory it does not back.
    for (std::int32_t i = 0; i < label_count; ++i) {
        offset = position();
        const auto label = take_text_field();
        if (!label) {
            throw_truncated(
                "variable name " + std::to_string(i + 1) + " of " + std::to_string(label_count),
                offset);
        }
        header_.labels.emplace_back(*label);
    }
    // Fixed from here on: next_block() divides by it, and next_records() cuts the buffer into
    // records with it.
    record_size_ = format::record_size(label_count);
}

// WANTED must not exceed the buffer's size: with the buffer full, read() would be asked for no
// bytes, and its 0 would pass for the end of the file. Example: with begin_ 1048570 and end_
// 1048576, a wish for 80 bytes moves the 6 left to the front and reads on behind them.
std::size_t ParticleFileReader::fill(std::size_t wanted) {
    std::size_t available = end_ - begin_;
    if (available >= wanted || at_end_of_file_) {
        return available;
    }
    // What is left is less than one field or record: cheap to move, and it
    // frees the whole buffer for the next read.
    std::memmove(buffer_.data(), buffer_.data() + begin_, available);
    // Raised by as much as begin_ drops, so that position() does not change.
    buffer_offset_ += static_cast<std::int64_t>(begin_);
    begin_ = 0;
    end_ = available;
    // A pipe may deliver less than was asked for, so reading goes on until WANTED bytes are there;
    // each read still asks for all the free room, to keep the calls few.
    while (end_ < wanted) {
        const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw_read_error();
        }
        if (got == 0) {
            // Remembered, so that later calls do not read again; only the seek in
            // skip_rest_of_block() clears it.
            at_end_of_file_ = true;
            break;
        }
        end_ += static_cast<std::size_t>(got);
    }
    return end_;
}

std::optional<std::uint32_t> ParticleFileReader::take_word() {
    // A word cut short is not consumed: begin_ stays at its first byte.
    if (fill(kWordSize) < kWordSize) {
        return std::nullopt;
    }
    const std::uint32_t word = format::load_word(buffer_.data() + begin_, header_.byte_order);
    begin_ += kWordSize;
    return word;
}

std::optional<std::string_view> ParticleFileReader::take_text_field() {
    if (fill(kTextFieldSize) < kTextFieldSize) {
        return std::nullopt;
    }
    const std::string_view text = format::load_text_field(buffer_.data() + begin_);
    begin_ += kTextFieldSize;
    return text;
}

bool ParticleFileReader::next_block(BlockStart& block) {
    skip_rest_of_block();
    // Ending exactly between two blocks is the normal end, and BLOCK is left as it was. A single
    // byte more starts a block, whose missing fields are then errors.
    if (fill(1) == 0) {
        return false;
    }
    BlockStart start;
    start.index = blocks_started_;
    start.offset = position();
    const auto step_number = take_word();
    if (!step_number) {
        throw_truncated(block_field(start.index, "step number"), start.offset);
    }
    const std::int64_t time_offset = position();
    const auto time = take_word();
    if (!time) {
        throw_truncated(block_field(start.index, "TIME"), time_offset);
    }
    const std::int64_t count_offset = position();
    const auto count = take_word();
    if (!count) {
        throw_truncated(block_field(start.index, "particle count"), count_offset);
    }
    start.step_number = static_cast<std::int32_t>(*step_number);
    // The word's bits are the float's bits; converting the number instead would give a different
    // time.
    start.time = std::bit_cast<float>(*time);
    start.particle_count = static_cast<std::int32_t>(*count);
    if (start.particle_count < 0) {
        throw ParticleFileError("block " + std::to_string(start.index) +
                                    " has a negative particle count (" +
                                    std::to_string(start.particle_count) + ")",
                                count_offset);
    }
    // Set before the check below, because throw_block_overrun() takes the index, count and offset
    // from it.
    block_ = start;
    ++blocks_started_;
    records_left_ = start.particle_count;
    // A regular file's size tells at once; other files only when they end.
    if (file_size_ && (*file_size_ - position()) / record_size_ < records_left_) {
        // Whole records are compared: with 100 bytes left and records of 40, 100 / 40 = 2, so a
        // count of 3 ends here.
        throw_block_overrun();
    }
    block = start;
    return true;
}

RecordRun ParticleFileReader::next_records() {
    if (records_left_ == 0) {
        return {};
    }
    const auto size = static_cast<std::size_t>(record_size_);
    // Asks for one record only, so that what is already buffered is handed out before more is
    // read. A full buffer of 1048576 bytes with 40-byte records gives 26214 of them, and the next
    // fill() carries the last 16 bytes over.
    const std::size_t available = fill(size);
    if (available < size) {
        throw_block_overrun();
    }
    // The buffer may already hold the start of the next block, which must not be handed out as
    // records.
    const std::int64_t count = std::min(records_left_, static_cast<std::int64_t>(available / size));
    const RecordRun run{buffer_.data() + begin_, count};
    begin_ += static_cast<std::size_t>(count) * size;
    records_left_ -= count;
    return run;
}

// Does nothing before the first block or after a block read to its end, as records_left_ is then
// 0.
void ParticleFileReader::skip_rest_of_block() {
    const std::int64_t bytes = records_left_ * record_size_;
    const auto buffered = static_cast<std::int64_t>(end_ - begin_);
    if (file_size_ && bytes > buffered) {
        // Counted from position(), not from the descriptor's own place, which is already ahead by
        // the buffered bytes.
        const std::int64_t target = position() + bytes;
        if (::lseek(fd_, static_cast<off_t>(target), SEEK_SET) >= 0) {
            // The buffered bytes belong to the old place: dropping them and moving buffer_offset_
            // makes position() equal the target.
            buffer_offset_ = target;
            begin_ = 0;
            end_ = 0;
            at_end_of_file_ = false;
            records_left_ = 0;
            return;
        }
        // Not seekable after all: read through.
    }
    // Ends when records_left_ reaches 0, or throws if the file ends first.
    while (next_records().count > 0) {
    }
}

// The offset reported is the particle count's, two words after the block's start: the step number
// and the time come before it.
void ParticleFileReader::throw_block_overrun() const {
    throw ParticleFileError("block " + std::to_string(block_.index) + " announces " +
                                std::to_string(block_.particle_count) +
                                " particles, more than the file holds",
                            block_.offset + 2 * format::kWordSize);
}

}  // namespace zuravavere::dump
