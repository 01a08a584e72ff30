/*
 * Formats binary records as CSV rows in a buffer and passes them to the output stream when the
 * next row might not fit. The heading waits in a string of its own and goes out ahead of the
 * buffered rows. keep() marks how much is complete, and flush_kept() cuts back to that mark before
 * flushing. With block columns on, start_block() must run before a block's write_records(), which
 * copies the prefix it prepared into each row.
 */
#include "dump/printers/csv_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <utility>

#include "dump/text/float_text.h"
#include "dump/text/variable_names.h"

namespace zuravavere::dump {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// "-2147483648" and "-1.17549435e-38" are the longest a number gets; a
// separator or the line end follows each.
constexpr std::size_t kIntegerFieldMax = 11 + 2;
constexpr std::size_t kRealFieldMax = 15 + 2;
// A block index of up to 19 digits, a step number and a TIME.
constexpr std::size_t kBlockColumnsMax = 20 + kIntegerFieldMax + kRealFieldMax;

}  // namespace

std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        // The extra quote goes in ahead of the original: a"b becomes "a""b".
        if (c == '"') {
            quoted.push_back('"');
        }
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

CsvWriter::CsvWriter(std::FILE* output, std::int64_t label_count, format::ByteOrder order,
                     bool block_columns)
    : output_(output),
      record_words_(static_cast<std::size_t>(format::record_words(label_count))),
      order_(order),
      block_columns_(block_columns) {
    // Room for at least one whole row, however many variables there are.
    buffer_.resize(
        std::max(kBufferSize, kBlockColumnsMax + kIntegerFieldMax + record_words_ * kRealFieldMax));
}

void CsvWriter::write_heading(const std::vector<std::string>& labels) {
    std::string heading = block_columns_ ? "block,step,time," : "";
    heading += "particle,x,y,z";
    for (const std::string& label : labels) {
        heading += ',';
        heading += csv_field(shown_variable_name(label));
    }
    heading += kLineEnd;
    // Rows already buffered belong under the earlier heading. Since flush() writes heading_ before
    // the buffer, storing the new one first would put it above them.
    flush();
    heading_ = std::move(heading);
    heading_kept_ = false;
}

void CsvWriter::start_block(const BlockStart& block) {
    if (!block_columns_) {
        return;
    }
    char fields[kBlockColumnsMax];
    char* out = std::to_chars(fields, fields + sizeof fields, block.index).ptr;
    *out++ = ',';
    out = std::to_chars(out, fields + sizeof fields, block.step_number).ptr;
    *out++ = ',';
    out = put_float_text(out, fields + sizeof fields, block.time);
    *out++ = ',';
    // Formatted once per block and copied into each row; index 2 and step 500 give a prefix
    // starting "2,500,". Without block columns it stays empty and the copy adds nothing.
    row_start_.assign(fields, out);
}

void CsvWriter::write_records(const RecordRun& run) {
    const std::size_t row_max =
        row_start_.size() + kIntegerFieldMax + record_words_ * kRealFieldMax;
    const std::size_t record_bytes = record_words_ * format::kWordSize;
    for (std::int64_t r = 0; r < run.count; ++r) {
        // Must precede taking the out pointer, as a flush moves used_ back to 0. Reserving the
        // longest possible row here lets the separators below go in unchecked, and keeps a flush
        // from splitting a row.
        make_room(row_max);
        const char* record = run.data + static_cast<std::size_t>(r) * record_bytes;
        char* out = buffer_.data() + used_;
        char* const end = buffer_.data() + buffer_.size();
        std::memcpy(out, row_start_.data(), row_start_.size());
        out += row_start_.size();
        // The word is loaded as raw bits; the signed cast makes 0xFFFFFFFF print as -1.
        const auto particle = static_cast<std::int32_t>(format::load_word(record, order_));
        out = std::to_chars(out, end, particle).ptr;
        for (std::size_t w = 1; w < record_words_; ++w) {
            *out++ = ',';
            const float value =
                std::bit_cast<float>(format::load_word(record + w * format::kWordSize, order_));
            out = put_float_text(out, end, value);
        }
        std::memcpy(out, kLineEnd.data(), kLineEnd.size());
        out += kLineEnd.size();
        used_ = static_cast<std::size_t>(out - buffer_.data());
    }
}

void CsvWriter::make_room(std::size_t bytes) {
    // One flush is enough, because the constructor sized the buffer for at least one whole row.
    if (buffer_.size() - used_ < bytes) {
        flush();
    }
}

void CsvWriter::keep() {
    heading_kept_ = true;
    kept_ = used_;
}

void CsvWriter::flush() {
    std::fwrite(heading_.data(), 1, heading_.size(), output_);
    heading_.clear();
    std::fwrite(buffer_.data(), 1, used_, output_);
    used_ = 0;
    // The marked bytes have left the buffer; a stale mark would make flush_kept() send old
    // contents again.
    kept_ = 0;
}

void CsvWriter::flush_kept() {
    if (!heading_kept_) {
        heading_.clear();
    }
    // Rows after the mark are dropped by moving the end back: with 900 bytes used and 600 kept,
    // the last 300 are never written.
    used_ = kept_;
    flush();
}

}  // namespace zuravavere::dump
