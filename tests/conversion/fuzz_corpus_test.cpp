// Every input kept for the conversion fuzz target, replayed through the
// driver on one thread and on three and compared with the reference reader,
// the way the fuzz target checks it: the test suite runs them without clang.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/conversion_check.h"
#include "support/driver_conversion.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStepText = "42";
constexpr std::int32_t kStepNumber = 42;

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replays every file of FOLDER; returns how many there were.
int replay_folder(const fs::path& folder) {
    std::vector<fs::path> inputs;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());

    // The fuzz target's names: an input whose name holds its step text.
    const testing::TemporaryFolder work;
    const std::string input_path = (work.path() / "in_42.ztp").string();
    const std::string output_path = (work.path() / "in__bin.ztp").string();
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        fs::copy_file(input, input_path, fs::copy_options::overwrite_existing);
        const auto threaded =
            testing::convert_through_driver(input_path, output_path, kStepText, 3);
        const auto one_thread =
            testing::convert_through_driver(input_path, output_path, kStepText, 1);
        EXPECT_EQ(testing::check_conversion(file_text(input), kStepNumber, one_thread, threaded),
                  "");
    }
    return static_cast<int>(inputs.size());
}

TEST(FuzzCorpus, SeedsConvertAsTheReferenceReadsThemAtAnyThreadCount) {
    EXPECT_GT(replay_folder(ZURAVAVERE_FUZZ_CORPUS), 0);
}

TEST(FuzzCorpus, RegressionsConvertAsTheReferenceReadsThemAtAnyThreadCount) {
    EXPECT_GT(replay_folder(ZURAVAVERE_FUZZ_REGRESSIONS), 0);
}

}  // namespace
}  // namespace zuravavere
