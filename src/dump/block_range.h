// The blocks --csv and --plot name: by index N, a range A-B (both included)
// or all, or by step number, step=S or step=A-B.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zuravavere::dump {

struct BlockRange {
    std::int64_t first = 0;
    std::optional<std::int64_t> last;  // nothing: through the file's last block
    // A range, as against a single block N: each row starts with the
    // block's index, step and TIME.
    bool many = false;
    // FIRST and LAST are step numbers, each naming the one block that holds
    // it (step_lookup.h), not block indices.
    bool by_step = false;

    bool operator==(const BlockRange&) const = default;
};

inline constexpr std::string_view kStepPrefix = "step=";

// "N", "A-B" or "all", block numbers in decimal digits only; nothing for any
// other text. A-B with A > B is parsed as it stands, for the caller to refuse.
// Text that starts with "step=" is left to parse_step_range.
std::optional<BlockRange> parse_block_range(std::string_view text);

// "step=S" or "step=A-B", step numbers in decimal digits with an optional
// leading '-' and within 32 bits, as the file stores them ("step=-20--10" is
// -20 to -10); nothing for any other text. Either order of A and B is taken:
// which comes first is the blocks' order, known only from the file.
std::optional<BlockRange> parse_step_range(std::string_view text);

}  // namespace zuravavere::dump
