// Converts arbitrary bytes as a one-input run, on three threads and on one,
// and checks the outcomes (tests/support/conversion_check.h): threads change
// nothing; a file the reference reader accepts must give exactly the records
// it reads; a file either refuses must make the converter fail with status 1
// or -1 and leave no output bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "support/conversion_check.h"
#include "support/driver_conversion.h"
#include "support/test_files.h"

namespace {

constexpr const char* kStepText = "42";
constexpr std::int32_t kStepNumber = 42;

// The input and output paths of every run, in one folder that goes at exit.
struct Workspace {
    zuravavere::testing::TemporaryFolder folder;
    std::string input = (folder.path() / "in_42.ztp").string();
    std::string output = (folder.path() / "in__bin.ztp").string();
};

Workspace& workspace() {
    static Workspace space;
    return space;
}

// libFuzzer keeps the failing input itself; the work folder would outlive abort.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "\nfuzz_conversion: %s\n", what.c_str());
    workspace().folder.remove();
    std::abort();
}

void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) {
        fail("cannot write the input file " + path);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zuravavere::testing::convert_through_driver;
    Workspace& space = workspace();
    write_file(space.input, data, size);
    // The same paths both times, so that even their text may stand in the input.
    const auto threaded = convert_through_driver(space.input, space.output, kStepText, 3);
    const auto one_thread = convert_through_driver(space.input, space.output, kStepText, 1);
    const std::string failure = zuravavere::testing::check_conversion(
        std::string_view(reinterpret_cast<const char*>(data), size), kStepNumber, one_thread,
        threaded);
    if (!failure.empty()) {
        fail(failure);
    }
    return 0;
}
