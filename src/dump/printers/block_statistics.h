// The smallest and largest value of every column of a step block: x, y, z,
// then one column per variable, gathered a run of records at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "dump/file/particle_file_reader.h"
#include "format/particle_format.h"

namespace zuravavere::dump {

struct ColumnRange {
    float minimum;
    float maximum;
};

class BlockStatistics {
  public:
    explicit BlockStatistics(std::int64_t label_count);

    // Forgets every record, for the next block.
    void clear();
    void add(const RecordRun& run, format::ByteOrder order);

    std::int64_t column_count() const noexcept { return format::kPositionWords + label_count_; }
    std::int64_t record_count() const noexcept { return record_count_; }

    // Only once a record has been added. Not-a-number values are passed
    // over; a column that holds nothing else ranges from NaN to NaN.
    ColumnRange range(std::int64_t column) const;

  private:
    std::int64_t label_count_;
    std::int64_t record_count_ = 0;
    // Indexed by the word of the record, so that the loop over a record's
    // words runs straight through both; word 0, the particle number, is unused.
    std::vector<float> minimum_;
    std::vector<float> maximum_;
};

}  // namespace zuravavere::dump
