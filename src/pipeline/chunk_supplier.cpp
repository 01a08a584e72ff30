/*
 * Copies slot bytes out piece by piece, at most one slot's worth per call, and moves on only when
 * the current slot is used up.
 */
#include "pipeline/chunk_supplier.h"

#include <algorithm>
#include <cstring>

#include "common/file_failure.h"

namespace zuravavere {

std::size_t ChunkSupplier::supply(char* destination, std::size_t capacity) {
    for (;;) {
        if (offset_ < slot_->extent.size) {
            const std::size_t count = std::min(capacity, slot_->extent.size - offset_);
            std::memcpy(destination, slot_->bytes.data() + offset_, count);
            offset_ += count;
            return count;
        }
        if (slot_->extent.last) {
            if (slot_->extent.read_failed) {
                file_failure(input_name_, slot_->extent.read_error, "input file read error");
            }
            return 0;
        }
        // A chunk with no bytes left loops on to the next slot, as returning 0 means the end.
        slots_.release(*slot_);
        slot_ = &slots_.wait_parsed();
        offset_ = 0;
    }
}

}  // namespace zuravavere
