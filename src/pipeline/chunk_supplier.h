// Hands the one-thread reader the rest of an input from the slots, where the
// parsed chunks do not continue the paths: the current chunk from an offset,
// then the next ones as the ring delivers them, each freed once copied.
#pragma once

#include <cstddef>
#include <string_view>

#include "pipeline/slot.h"
#include "pipeline/slot_ring.h"
#include "reader/text_source.h"

namespace zuravavere {

class ChunkSupplier : public ByteSupplier {
  public:
    // From OFFSET in SLOT, which the writing thread holds from SLOTS; reading
    // errors are worded for INPUT_NAME.
    ChunkSupplier(SlotRing& slots, Slot& slot, std::size_t offset, std::string_view input_name)
        : slots_(slots), slot_(&slot), offset_(offset), input_name_(input_name) {}

    std::size_t supply(char* destination, std::size_t capacity) override;

    // The slot it is at, still held: after the end of the input, the input's
    // last.
    Slot& slot() const noexcept { return *slot_; }

  private:
    SlotRing& slots_;
    Slot* slot_;
    std::size_t offset_;
    std::string_view input_name_;
};

}  // namespace zuravavere
