// --json: what the report shows, as one JSON document: the header (the
// variables' shown names, and beside them their stored bytes), one object per
// block with its step, TIME, particle count and the range of every column,
// and the totals. Written a block at a time, as the blocks are read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dump/file/particle_file_reader.h"
#include "dump/printers/block_statistics.h"
#include "dump/text/text_sink.h"

namespace zuravavere::dump {

class JsonReport {
  public:
    JsonReport(std::string_view file_name, const ParticleFileHeader& header);

    // The document up to the opening of the list of blocks, into OUT.
    void opening(TextSink& out) const;
    // One block's object, after a comma unless it is the first, into OUT.
    void block(const BlockStart& block, const BlockStatistics& statistics, TextSink& out) const;
    // The end of the list of blocks, the totals and the end of the document.
    std::string closing(std::int64_t blocks, std::int64_t particles, std::int64_t bytes) const;

  private:
    std::string file_name_;
    const ParticleFileHeader& header_;
    std::vector<std::string>
        column_names_;  // x, y, z and the variables' shown names, as JSON strings
};

}  // namespace zuravavere::dump
