// The binary particle file's header and the leading fields of a step block.
#pragma once

#include <cstdint>

#include "output/binary_output.h"
#include "output/particle_step.h"

namespace zuravavere {

// Magic, format name, version 1.1 and the variable names of the first input.
void write_file_header(BinaryOutput& output, const ParticleStep& step);

// Reserves the block's leading fields (step number, time, particle count),
// which are known only once every point has been read. Returns their offset.
std::int64_t reserve_block_fields(BinaryOutput& output);
void fill_block_fields(BinaryOutput& output, std::int64_t fields_offset, std::int32_t step_number,
                       const ParticleStep& step);

}  // namespace zuravavere
