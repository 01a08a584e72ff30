// Address space held, and never touched, while the worker threads start:
// under a limit on the address space (ulimit -v), the threads then take only
// what is left beyond it, and the run still has it once they run.
#pragma once

#include <cstddef>

namespace zuravavere {

// What the writing thread takes of the address space once the threads run:
// the output's buffer (1 MiB, mapped in 2 MiB pages with one more to align
// them), the one-thread reader's buffer where it takes over (1 MiB), and
// room for the rest the run allocates as it goes.
inline constexpr std::size_t kWriterAddressSpaceBytes = std::size_t{8} << 20;

class AddressSpaceReserve {
  public:
    // Maps BYTES of inaccessible memory, or nothing when the system refuses.
    explicit AddressSpaceReserve(std::size_t bytes) noexcept;
    // Gives it back.
    ~AddressSpaceReserve();
    AddressSpaceReserve(const AddressSpaceReserve&) = delete;
    AddressSpaceReserve& operator=(const AddressSpaceReserve&) = delete;

    bool held() const noexcept { return start_ != nullptr; }

  private:
    void* start_ = nullptr;
    std::size_t bytes_ = 0;
};

}  // namespace zuravavere
