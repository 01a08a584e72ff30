// zuravavere-dump on files whose header and blocks claim more than any
// particle file holds, backed only by a sparse file's size: refused, or read
// in memory that does not grow with what they claim.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/sanitizer_build.h"
#include "expectations.h"
#include "run_tool.h"
#include "support/particle_file_builder.h"

namespace zuravavere::end_to_end {
namespace {

using testing::ParticleFileBuilder;

// Peak resident memory the dump may reach on any file, AddressSanitizer's
// own included.
constexpr long kRssCapKib = 64L * 1024;

// AddressSanitizer's quarantine would count memory the dump has given back,
// and LeakSanitizer's scan at exit memory of no run.
constexpr const char* kSanitizerOptions = "ASAN_OPTIONS=quarantine_size_mb=0:detect_leaks=0";

// The header's fixed fields claiming COUNT variables, then nothing: the size
// set afterwards makes the file hold what it claims, with no byte on disk.
std::string header_claiming(std::int32_t count) {
    return ParticleFileBuilder()
        .word(0x00010203)
        .text80("VIDUVOZADIV")
        .int32(1)
        .int32(1)
        .int32(count)
        .text();
}

void write_sparse(Sandbox& sandbox, const std::string& name, const std::string& start,
                  std::uintmax_t size) {
    sandbox.write_file(name, start);
    std::filesystem::resize_file(sandbox.folder() / name, size);
}

bool draws_pictures(Sandbox& sandbox) {
    return sandbox.run_dump({"--help"}).standard_output.find("this build draws no pictures") ==
           std::string::npos;
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A variable count above 65,536, the most the converter writes, is refused
// by every mode before a name is read or a file or folder made, even where
// the file's size backs every name: 65,537 names and a block of none;
// 10,000,000 names and a block in 800,000,108 bytes, for which the table
// once took 1.4 GB; 2^31 - 1 names over 171.8 GB, for which the dump grew
// until the address space ran out.
TEST(DumpSparseFileTest, VariableCountsPastTheMostAFileHoldsAreRefusedInEveryMode) {
    Sandbox sandbox;
    std::vector<std::vector<std::string>> modes = {
        {}, {"--json"}, {"--csv", "0"}, {"--csv", "all"}, {"--csv", "0-1"}, {"--vtk", "out"}};
    if (draws_pictures(sandbox)) {
        modes.push_back({"--plot", "0", "block.png"});
        modes.push_back({"--plot", "all", "frames"});
    }
    const std::pair<std::int32_t, std::uintmax_t> files[] = {
        {65537, 96 + 80 * std::uintmax_t{65537} + 12},
        {10'000'000, 800'000'108},
        {2147483647, 96 + 80 * std::uintmax_t{2147483647} + 12},
    };
    for (const auto& [count, size] : files) {
        const std::string name = "claims_" + std::to_string(count) + ".ztp";
        write_sparse(sandbox, name, header_claiming(count), size);
        for (const std::vector<std::string>& mode : modes) {
            std::vector<std::string> arguments = {name};
            arguments.insert(arguments.end(), mode.begin(), mode.end());
            SCOPED_TRACE(name + (mode.empty() ? "" : " " + mode[0]));

            expect_console(sandbox.run_dump(arguments),
                           {"",
                            "zuravavere-dump: " + name + ": too many variables (" +
                                std::to_string(count) + ", at most 65536) at byte 92\n",
                            1});
            EXPECT_EQ(sandbox.files(), std::vector<std::string>{name});
            EXPECT_FALSE(sandbox.exists("out"));
            EXPECT_FALSE(sandbox.exists("frames"));
        }
        std::filesystem::remove(sandbox.folder() / name);
    }
}

// A 1-variable header then 60,000,000 zero bytes: 5,000,000 blocks of no
// particles, all of step 0. A range to the last of them checks that they are
// all there before the heading is written, and once kept every block's
// leading fields for it (267 MB); counting them takes no memory per block,
// nor does finding the blocks that hold a step.
TEST(DumpSparseFileTest, ARangeOverMillionsOfBlocksTakesNoMemoryPerBlock) {
    Sandbox sandbox;
    ParticleFileBuilder header;
    header.header({"v"});
    write_sparse(sandbox, "empty_blocks.ztp", header.text(), 176 + 60'000'000);

    struct Case {
        std::string blocks;
        int status;
        std::string standard_output;
        std::string standard_error;
    };
    const Case cases[] = {
        {"0-4999999", 0, "block,step,time,particle,x,y,z,v\r\n", ""},
        {"step=0", 1, "",
         "zuravavere-dump: empty_blocks.ztp: step 0 is held by blocks 0, 1, 2, 3 and 4999996 "
         "more\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks);
        const std::string report = (sandbox.folder() / "probe_report").string();
        const ToolResult result =
            sandbox.run_program(ZURAVAVERE_MEMORY_PROBE,
                                {report, ZURAVAVERE_DUMP_EXECUTABLE, "zuravavere-dump",
                                 "empty_blocks.ztp", "--csv", c.blocks},
                                {kSanitizerOptions});
        std::istringstream figures(read_text(report));
        int status = -1;
        long peak_kib = 0;
        figures >> status >> peak_kib;
        ASSERT_FALSE(figures.fail())
            << "no report from the memory probe: " << result.standard_error;
        EXPECT_EQ(status, c.status) << result.standard_error;
        EXPECT_EQ(result.standard_output, c.standard_output);
        EXPECT_EQ(result.standard_error, c.standard_error);
        std::cout << "[ peak RSS ] --csv " << c.blocks
                  << " over 5,000,000 blocks: " << static_cast<double>(peak_kib) / 1024.0
                  << " MiB\n";
        // ThreadSanitizer maps shadow memory several times the program's: the cap
        // is checked in the other builds.
        if (!kThreadSanitizerBuild) {
            EXPECT_LE(peak_kib, kRssCapKib);
        }
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
