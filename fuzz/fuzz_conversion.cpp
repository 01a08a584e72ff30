// Converts arbitrary bytes as a one-input run, on three threads and on one,
// and checks the outcomes (tests/support/conversion_check.h): threads change
// nothing; a file the reference reader accepts must give exactly the records
// it reads; a file either refuses must make the converter fail with status 1
// or -1 and leave no output bytes.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/conversion_check.h"
#include "support/driver_conversion.h"

namespace {

constexpr const char* kStepText = "42";
constexpr std::int32_t kStepNumber = 42;

struct Workspace {
    std::filesystem::path folder;
    std::string input;
    std::string output;
};

void remove_workspace();

Workspace& workspace() {
    static Workspace space = [] {
        Workspace made;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zuravavere_fuzz_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("fuzz_conversion: mkdtemp");
            std::abort();
        }
        made.folder = pattern;
        made.input = (made.folder / "in_42.ztp").string();
        made.output = (made.folder / "in__bin.ztp").string();
        return made;
    }();
    static const bool cleanup_registered = std::atexit(remove_workspace) == 0;
    (void)cleanup_registered;
    return space;
}

void remove_workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(workspace().folder, ignored);
}

// libFuzzer keeps the failing input itself; the work folder would outlive abort.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "\nfuzz_conversion: %s\n", what.c_str());
    remove_workspace();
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
