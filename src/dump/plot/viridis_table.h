// The viridis colour map's published table.
#pragma once

#include <array>
#include <cstddef>

namespace zuravavere::dump {

inline constexpr std::size_t kViridisEntries = 256;

// Red, green and blue of each entry, from 0 to 1, the low end first.
extern const std::array<std::array<float, 3>, kViridisEntries> kViridisTable;

}  // namespace zuravavere::dump
