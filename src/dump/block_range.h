// The blocks --csv names: N, a range A-B (both included) or all.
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

    bool operator==(const BlockRange&) const = default;
};

// "N", "A-B" or "all", block numbers in decimal digits only; nothing for any
// other text. A-B with A > B is parsed as it stands, for the caller to refuse.
std::optional<BlockRange> parse_block_range(std::string_view text);

}  // namespace zuravavere::dump
