// The blocks of the report: per block, a line with its index, step, TIME and
// particle count, then one line per column (x, y, z, each variable) with its
// smallest and largest value. However many variables the file has, no line
// passes kMaxReportWidth columns unless it holds a name longer than
// kNameColumnMax alone.
#pragma once

#include <string>
#include <vector>

#include "dump/file/particle_file_reader.h"
#include "dump/printers/block_statistics.h"
#include "dump/text/text_sink.h"

namespace zuravavere::dump {

// The widest a line of the report may be, so that it reads at a glance in a
// terminal of common width, and the same in a pipe.
inline constexpr int kMaxReportWidth = 100;

class RangeListLayout {
  public:
    // Names up to this many bytes share a column; a longer one is printed
    // whole on a line of its own, above its figures.
    static constexpr int kNameColumnMax = 60;

    explicit RangeListLayout(const std::vector<std::string>& labels);

    // The column headings "column", "min" and "max", once, above the first block.
    std::string heading() const;
    // A block's lines into OUT: numbers as %g right-aligned; a block of no
    // particles shows "-" for every minimum and maximum.
    void block(const BlockStart& block, const BlockStatistics& statistics, TextSink& out) const;

  private:
    std::vector<std::string> names_;  // x, y, z and the variables' shown names
    int name_width_ = 0;
};

}  // namespace zuravavere::dump
