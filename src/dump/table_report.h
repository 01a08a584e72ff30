// The text of the table view: the file header described line by line, then
// one row per step block with its step, TIME, particle count and the range
// of every column, in columns of fixed width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dump/block_statistics.h"
#include "dump/particle_file_reader.h"

namespace zuravavere::dump {

// File name, format name and version, byte order and the numbered variable
// names, each line ended by LF, then an empty line.
std::string describe_header(std::string_view file_name, const ParticleFileHeader& header);

// A control character in a name would break the layout; it is shown as \xNN.
std::string printable_name(std::string_view name);

// The widest a report line may be; a table wider than this is shown as a
// list (range_list_report.h) instead, whatever the output is.
inline constexpr int kMaxReportWidth = 100;

class TableLayout {
  public:
    explicit TableLayout(const std::vector<std::string>& labels);

    // The width of the heading and of every row.
    int width() const noexcept;

    // The column headings: block, step, TIME, particles, then "NAME min" and
    // "NAME max" for x, y, z and each variable.
    std::string heading() const;
    // Numbers as %g right-aligned; a block of no particles shows "-" for
    // every minimum and maximum.
    std::string row(const BlockStart& block, const BlockStatistics& statistics) const;

  private:
    std::vector<std::string> range_headings_;  // min and max of each column, in turn
    std::vector<int> range_widths_;
};

// The closing line: how many blocks and particles the file holds, and its size.
std::string describe_totals(std::int64_t blocks, std::int64_t particles, std::int64_t bytes);

}  // namespace zuravavere::dump
