// Writes the parsed chunks of one input in file order: checks that their
// lines continue the paths exactly as the one-thread reader requires,
// numbers the particles, sums the time variable in file order and writes
// one record per point. It stops at the first line that does not continue
// the paths, where the one-thread reader must go on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/binary_output.h"
#include "output/particle_step.h"
#include "pipeline/chunk_parser.h"
#include "reader/path_state.h"
#include "reader/point_record.h"

namespace zuravavere {

class OrderedWriter {
  public:
    OrderedWriter(const ParticleStep& step, BinaryOutput& output, float position_scale);

    // Writes the lines of the next chunk, which starts at FIRST_LINE; LAST
    // when it ends the input. Returns how many of its items were written:
    // all of them only when the chunk fits, and then the state holds the
    // line count that begins the next chunk.
    std::size_t write_chunk(const ParsedLines& lines, std::int64_t first_line, bool last);
    // Whether the last call wrote the whole chunk.
    bool fits() const noexcept { return fits_; }

    // The paths so far, for finishing the step or handing over to the
    // one-thread reader.
    const PathState& state() const noexcept { return state_; }

  private:
    BinaryOutput& output_;
    RecordLayout layout_;
    PathState state_;
    bool fits_ = true;
};

}  // namespace zuravavere
