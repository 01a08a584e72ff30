// zuravavere-append's own lines on standard output, one per input.
#pragma once

#include <cstdint>
#include <string>

namespace zuravavere::append {

// "appended NAME: step S, N particles".
std::string appended_text_line(const std::string& name, std::int32_t step, std::int64_t particles);

// What a binary input gave OUT.
struct CopiedBlocks {
    std::int64_t blocks = 0;
    std::int32_t first_step = 0;
    std::int32_t last_step = 0;
    std::int64_t particles = 0;
    std::int64_t skipped = 0;  // blocks whose step is not after OUT's greatest
};

// "appended NAME: 2 blocks (steps 300 to 400), N particles", with
// "; skipped K blocks: steps not after G" when some were.
std::string appended_binary_line(const std::string& name, const CopiedBlocks& copied,
                                 std::int32_t greatest);

// "skipped 3 inputs: steps not after 300, the greatest in OUT".
std::string skipped_inputs_line(std::int64_t count, std::int32_t greatest, const std::string& out);

// "left out NAME: it is OUT".
std::string left_out_line(const std::string& name);

}  // namespace zuravavere::append
