/*
 * Writes the binary particle file's header and each step block's leading fields, and prints the
 * matching trace and report lines. The header goes out once in a fixed order. A block is opened
 * with zeros by begin_step_block, and finish_step_block later overwrites them at the offset it
 * returned.
 */
#include "conversion/particle_writer.h"

#include <bit>

namespace zuravavere {

void write_file_header(BinaryOutput& output, const ParticleStep& step) {
    output.put_int32(kParticleFileMagic);
    output.put_fixed80(kParticleFormatName);
    output.put_int32(kWrittenMajorVersion);
    output.put_int32(kWrittenMinorVersion);
    // The count comes before the names so that a reader knows how many 80-byte names follow;
    // label_count must therefore equal labels.size().
    output.put_int32(step.label_count);
    for (const std::string& label : step.labels) {
        output.put_fixed80(label);
    }
}

void print_file_header_trace(std::FILE* console, const ParticleStep& step) {
    std::fputs(".................\n", console);
    std::fprintf(console, "ZT_MAGIC: %d\n", kParticleFileMagic);
    std::fprintf(console, "PART: %s\n", kParticleFormatName);
    std::fprintf(console, "MAJOR_VERSION_BIN: %d\n", kWrittenMajorVersion);
    std::fprintf(console, "MINOR_VERSION: %d\n", kWrittenMinorVersion);
    std::fprintf(console, "NLABEL: %d\n", step.label_count);
    for (std::size_t i = 0; i < step.labels.size(); ++i) {
        std::fprintf(console, "LLVER[%d]: %s\n", static_cast<int>(i), step.labels[i].c_str());
    }
}

std::int64_t begin_step_block(BinaryOutput& output) {
    // Asked before the block's first byte goes out, since the fields can only be filled in later
    // by going back to offset.
    output.require_positionable();
    const std::int64_t offset = output.position();
    output.put_int32(0);
    output.put_int32(0);
    output.put_int32(0);
    return offset;
}

void finish_step_block(BinaryOutput& output, std::int64_t block_offset, std::int32_t step_number,
                       const ParticleStep& step) {
    // Same order as the three zeros of begin_step_block. bit_cast keeps the float's bit pattern,
    // so 1.5 is stored as 0x3FC00000 and not as the integer 1.
    const std::uint32_t fields[] = {static_cast<std::uint32_t>(step_number),
                                    std::bit_cast<std::uint32_t>(step.time_mean),
                                    static_cast<std::uint32_t>(step.point_count)};
    output.patch_words(block_offset, fields, 3);
}

void print_step_report(std::FILE* console, std::int32_t step_number, const ParticleStep& step) {
    std::fputs(" ------------------------------------------------\n", console);
    std::fprintf(console, " time_step %d   TIME=%f  TOTAL_PTCL=%d\n", step_number,
                 static_cast<double>(step.time_mean), step.point_count);
}

}  // namespace zuravavere
