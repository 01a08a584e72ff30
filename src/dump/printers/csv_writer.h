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
    // (shown_variable_name), each a csv_field.
    void write_heading(const std::vector<std::string>& labels);
    // The block whose records follow, for the leading columns.
    void start_block(const BlockStart& block);
    void write_records(const RecordRun& run);
    // Hands the buffered rows to the output stream.
    void flush();

  private:
    void make_room(std::size_t bytes);

    std::FILE* output_;
    std::size_t record_words_;
    format::ByteOrder order_;
    bool block_columns_;
    std::string row_start_;  // the current block's leading fields and their commas
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace zuravavere::dump
