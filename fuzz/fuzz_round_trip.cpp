// Converts arbitrary bytes as the text of both steps of a series, in each byte
// order, and reads the output back with the dump's reader and its CSV
// (tests/support/round_trip_check.h): where the reference reader accepts the
// text, every value must come back bit for bit as the reference read it; where
// it refuses the text, the conversion must fail.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/round_trip_check.h"

namespace {

zuravavere::testing::RoundTripWorkspace& workspace() {
    static zuravavere::testing::RoundTripWorkspace space;
    return space;
}

// libFuzzer keeps the failing input itself; the work folder would outlive abort.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "\nfuzz_round_trip: %s\n", what.c_str());
    workspace().remove();
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = zuravavere::testing::check_round_trip(
        std::string_view(reinterpret_cast<const char*>(data), size), workspace());
    if (!failure.empty()) {
        fail(failure);
    }
    return 0;
}
