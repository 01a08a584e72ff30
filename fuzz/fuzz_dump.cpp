// Runs every mode of zuravavere-dump but --plot on arbitrary bytes as a
// binary particle file, writing to memory (--vtk to a folder of its own), and
// checks how each ends (tests/support/dump_check.h): status 0, or 1 with one
// line on standard error; the modes that read the whole file agree, from a
// file and from a FIFO alike. The sanitizers and libFuzzer's memory limits
// (run_fuzzers.sh) guard the rest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/dump_check.h"

namespace {

zuravavere::testing::DumpWorkspace& workspace() {
    static zuravavere::testing::DumpWorkspace space;
    return space;
}

// libFuzzer keeps the failing input itself; the work folder would outlive abort.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "\nfuzz_dump: %s\n", what.c_str());
    workspace().remove();
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = zuravavere::testing::check_dump_modes(
        std::string_view(reinterpret_cast<const char*>(data), size), workspace());
    if (!failure.empty()) {
        fail(failure);
    }
    return 0;
}
