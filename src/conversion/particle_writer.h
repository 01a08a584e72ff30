// The binary particle file: its header, the step blocks and the report lines
// that go with them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "conversion/binary_output.h"
#include "conversion/particle_step.h"

namespace zuravavere {

inline constexpr std::int32_t kParticleFileMagic = 66051;
inline constexpr const char* kParticleFormatName = "VIDUVOZADIV";
inline constexpr std::int32_t kWrittenMajorVersion = 1;
inline constexpr std::int32_t kWrittenMinorVersion = 1;

// Magic, format name, version 1.1 and the variable names of the first input.
void write_file_header(BinaryOutput& output, const ParticleStep& step);
// The debug lines that describe the header, in the order of its fields.
void print_file_header_trace(std::FILE* console, const ParticleStep& step);

// Reserves the block's leading fields (step number, time, particle count),
// which are known only once every point has been read. Returns their offset.
std::int64_t begin_step_block(BinaryOutput& output);
void finish_step_block(BinaryOutput& output, std::int64_t block_offset, std::int32_t step_number,
                       const ParticleStep& step);
// The separator and " time_step ..." lines, printed in every mode.
void print_step_report(std::FILE* console, std::int32_t step_number, const ParticleStep& step);

}  // namespace zuravavere
