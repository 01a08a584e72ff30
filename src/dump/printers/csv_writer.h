// Step blocks' particles as CSV (RFC 4180): a heading row, then one row per
// record, every line ended by CR LF. Reals are written in the shortest form
// that reads back to the same float, every NaN as nan. For several blocks in
// one table, each row can start with its block's index, step number and TIME.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dump/file/particle_file_reader.h"
#include "format/particle_format.h"

namespace zuravavere::dump {

// TEXT as one CSV field: quoted, with its quotes doubled, when it holds a
// comma, a double quote, CR or LF; as it is otherwise.
std::string csv_field(std::string_view text);

class CsvWriter {
  public:
    // Rows collect in a buffer of about kBufferSize bytes before they go to OUTPUT.
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

    // BLOCK_COLUMNS: block, step and time lead the heading and every row.
    CsvWriter(std::FILE* output, std::int64_t label_count, format::ByteOrder order,
              bool block_columns = false);
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    // [block,step,time,]particle,x,y,z, then the variables' shown names
    // (shown_variable_name), each a csv_field. It goes out ahead of the
    // first rows that do, or with flush().
    void write_heading(const std::vector<std::string>& labels);
    // The block whose records follow, for the leading columns.
    void start_block(const BlockStart& block);
    void write_records(const RecordRun& run);
    // What is written so far is whole (the heading, a block's rows): a fault
    // from now on, however it ends the run, does not take it back.
    void keep();
    // Hands everything written to the output stream.
    void flush();
    // After a fault: hands on what keep() marked and drops the rest, so
    // that a block's rows go out only whole (those of a block of more than
    // about kBufferSize bytes of rows may have gone out before the fault).
    void flush_kept();

  private:
    void make_room(std::size_t bytes);

    std::FILE* output_;
    std::size_t record_words_;
    format::ByteOrder order_;
    bool block_columns_;
    std::string heading_;  // until it goes out
    bool heading_kept_ = false;
    std::string row_start_;  // the current block's leading fields and their commas
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    std::size_t kept_ = 0;  // the buffer's bytes that keep() marked
};

}  // namespace zuravavere::dump
