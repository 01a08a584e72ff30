// The chunk size the tool ships with, in one place: the parallel conversion
// cuts inputs at it (unless a test build asks for tiny chunks), and the test
// that runs a copy of the pipeline at it places its inputs and faults by it.
#pragma once

#include <cstddef>

namespace zuravavere {

// About this many bytes of text per chunk.
inline constexpr std::size_t kShippedChunkBytes = std::size_t{512} << 10;

}  // namespace zuravavere
