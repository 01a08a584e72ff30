// Every input kept for the dump's fuzz target and for the round trip's,
// replayed through the checks those targets apply (tests/support/dump_check.h,
// round_trip_check.h): the test suite runs them without clang.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/dump_check.h"
#include "support/round_trip_check.h"

namespace zuravavere {
namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of FOLDER in name order; none when it is missing.
std::vector<fs::path> kept_inputs(const fs::path& folder) {
    std::vector<fs::path> inputs;
    if (fs::is_directory(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

// Checks every input of the seed and regression folders of TARGET with CHECK;
// the seeds must be there.
template <typename Workspace, typename Check>
void replay(const std::string& target, Check check) {
    const fs::path fuzz = ZURAVAVERE_FUZZ_FOLDER;
    const std::vector<fs::path> seeds = kept_inputs(fuzz / "corpus" / target);
    ASSERT_FALSE(seeds.empty());
    std::vector<fs::path> inputs = kept_inputs(fuzz / "regressions" / target);
    inputs.insert(inputs.end(), seeds.begin(), seeds.end());
    const Workspace workspace;
    for (const fs::path& input : inputs) {
        EXPECT_EQ(check(file_text(input), workspace), "") << input.string();
    }
}

TEST(DumpFuzzCorpus, EveryModeEndsCleanlyAndTheModesAgree) {
    replay<testing::DumpWorkspace>("fuzz_dump", testing::check_dump_modes);
}

TEST(RoundTripFuzzCorpus, TheDumpReadsBackWhatTheReferenceReads) {
    replay<testing::RoundTripWorkspace>("fuzz_round_trip", testing::check_round_trip);
}

}  // namespace
}  // namespace zuravavere
