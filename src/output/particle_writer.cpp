/*
 * Writes the file header and the leading words of each step block, which are put as zeros first
 * and overwritten at the returned offset.
 */
#include "output/particle_writer.h"

#include <bit>

#include "format/particle_format.h"

namespace zuravavere {

void write_file_header(BinaryOutput& output, const ParticleStep& step) {
    output.put_int32(format::kMagic);
    output.put_fixed80(format::kFormatName);
    output.put_int32(format::kMajorVersion);
    output.put_int32(format::kMinorVersion);
    // Readers learn from this count how many names follow, so it must equal the size of labels.
    output.put_int32(step.label_count);
    for (const std::string& label : step.labels) {
        output.put_fixed80(label);
    }
}

std::int64_t reserve_block_fields(BinaryOutput& output) {
    output.require_positionable();
    const std::int64_t offset = output.position();
    for (int i = 0; i < format::kBlockLeadingWords; ++i) {
        output.put_int32(0);
    }
    return offset;
}

void fill_block_fields(BinaryOutput& output, std::int64_t fields_offset, std::int32_t step_number,
                       const ParticleStep& step) {
    // The bit_cast keeps the float's bits: a mean of 1.0f is passed as 0x3F800000, not as 1.
    output.patch_block_fields(fields_offset, {static_cast<std::uint32_t>(step_number),
                                              std::bit_cast<std::uint32_t>(step.time_mean),
                                              static_cast<std::uint32_t>(step.point_count)});
}

}  // namespace zuravavere
