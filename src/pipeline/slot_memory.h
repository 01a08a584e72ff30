// The chunk size this build cuts inputs at, and the share of memory a slot
// holds for a chunk of it: the slot ring allocates the shares, the input
// reader cuts chunks to fit them.
#pragma once

#include <algorithm>
#include <cstddef>

#include "pipeline/chunk_parser.h"
#include "pipeline/chunk_size.h"
#include "reader/input_bounds.h"

namespace zuravavere {

// The test build makes chunks tiny, so that the tests cross chunk boundaries
// everywhere. Plain constexpr, not inline: each file of the pipeline sees the
// size its own build was given.
#ifdef ZURAVAVERE_TEST_CHUNK_BYTES
constexpr std::size_t kChunkBytes = ZURAVAVERE_TEST_CHUNK_BYTES;
#else
constexpr std::size_t kChunkBytes = kShippedChunkBytes;
#endif

// A slot's share of memory, half a large page for the usual chunk: room for
// the chunk and a line of up to a quarter of its size read after it, and for
// what its lines parse to while the values average seven bytes of text or
// more and the lines sixty-four; a chunk that needs more takes memory of its
// own.
constexpr std::size_t kSlotAlignment = 16;
constexpr std::size_t aligned_share(std::size_t bytes) {
    return bytes / kSlotAlignment * kSlotAlignment;
}
constexpr std::size_t kSlotTextBytes = aligned_share(kChunkBytes + kChunkBytes / 4);
constexpr std::size_t kSlotValueBytes = aligned_share(9 * kChunkBytes / 16);
constexpr std::size_t kSlotItemBytes = aligned_share(3 * kChunkBytes / 16);
constexpr std::size_t kSlotMemoryBytes = kSlotTextBytes + kSlotValueBytes + kSlotItemBytes;
static_assert(kSlotAlignment % alignof(float) == 0 && kSlotAlignment % alignof(LineItem) == 0);

// A line longer than a slot's text goes to the one-thread reader in pieces of
// that length, so that an endless line costs no memory beyond the slots'. At
// least a few KiB, so that the tiny chunks of a test build still grow for
// long lines.
constexpr std::size_t kLongestChunkBytes = std::max(kSlotTextBytes, std::size_t{16} << 10);
// A line the parsers take holds no word beyond a number's bound: only the
// one-thread reader refuses one, at any thread count.
static_assert(kLongestChunkBytes <= kMaxNumberBytes);

}  // namespace zuravavere
