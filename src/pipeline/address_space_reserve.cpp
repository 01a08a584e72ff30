#include "pipeline/address_space_reserve.h"

#include <sys/mman.h>

namespace zuravavere {

AddressSpaceReserve::AddressSpaceReserve(std::size_t bytes) noexcept : bytes_(bytes) {
    // Inaccessible and not committed: it costs no memory, only the address
    // space that a limit counts.
    void* start =
        ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (start != MAP_FAILED) {
        start_ = start;
    }
}

AddressSpaceReserve::~AddressSpaceReserve() {
    if (start_ != nullptr) {
        ::munmap(start_, bytes_);
    }
}

}  // namespace zuravavere
