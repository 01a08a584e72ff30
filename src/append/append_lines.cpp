/*
 * Builds the lines that tell what became of each input. The functions only return text, newline
 * included, and leave printing to the caller; they share one helper that puts a number before its
 * singular or plural noun.
 */
#include "append/append_lines.h"

namespace zuravavere::append {

namespace {

// Only 1 takes the singular: 0 gives "0 blocks".
std::string counted(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string appended_text_line(const std::string& name, std::int32_t step, std::int64_t particles) {
    return "appended " + name + ": step " + std::to_string(step) + ", " +
           counted(particles, "particle", "particles") + "\n";
}

std::string appended_binary_line(const std::string& name, const CopiedBlocks& copied,
                                 std::int32_t greatest) {
    std::string line = "appended " + name + ": " + counted(copied.blocks, "block", "blocks");
    // With no block copied the steps are left out, since first_step and last_step then name none.
    // Blocks 0, particles 0, skipped 2 and greatest 300 give "appended NAME: 0 blocks, 0
    // particles; skipped 2 blocks: steps not after 300".
    if (copied.blocks == 1) {
        line += " (step " + std::to_string(copied.first_step) + ")";
    } else if (copied.blocks > 1) {
        line += " (steps " + std::to_string(copied.first_step) + " to " +
                std::to_string(copied.last_step) + ")";
    }
    line += ", " + counted(copied.particles, "particle", "particles");
    if (copied.skipped > 0) {
        line += "; skipped " + counted(copied.skipped, "block", "blocks") + ": " +
                (copied.skipped == 1 ? "step" : "steps") + " not after " + std::to_string(greatest);
    }
    return line + "\n";
}

std::string skipped_inputs_line(std::int64_t count, std::int32_t greatest, const std::string& out) {
    return "skipped " + counted(count, "input", "inputs") + ": " + (count == 1 ? "step" : "steps") +
           " not after " + std::to_string(greatest) + ", the greatest in " + out + "\n";
}

std::string left_out_line(const std::string& name) {
    return "left out " + name + ": it is OUT, the file appended to\n";
}

}  // namespace zuravavere::append
