#include "front_end/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/tool_exit.h"
#include "output/binary_output.h"
#include "report/memory_console.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

using testing::file_bytes;
using testing::TemporaryPath;

std::string large_input(int points) {
    std::string text = "VIDUVOZADIV 1 0\nnames\n2\nTime\nu\n" + std::to_string(points) + "\n";
    for (int i = 0; i < points; ++i) {
        text += "1.25 -2.5e+00 3 0.5 " + std::to_string(i) + "\n";
    }
    return text;
}

// Saves the inputs as in0.ztp, in1.ztp, ... and runs the per-file loop on
// them with OUTPUT_PATH as the output; returns the failure's text, if any.
std::string convert_all(const std::vector<std::string>& inputs, const std::string& output_path,
                        int threads = 1) {
    std::vector<TemporaryPath> files(inputs.size());
    RunSettings settings;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        std::FILE* file = std::fopen(files[i].path().c_str(), "wb");
        std::fwrite(inputs[i].data(), 1, inputs[i].size(), file);
        std::fclose(file);
        settings.input_names.push_back(files[i].path());
        settings.step_texts.push_back(std::to_string(i));
    }
    settings.output_name = output_path;
    settings.threads = threads;
    MemoryConsole console;
    std::string failure;
    try {
        EXPECT_EQ(run_conversion(settings, ConsoleSetup{console.file()}), 0);
    } catch (const ToolExit& exit) {
        failure = exit.text();
        // Messages name the input as given; show it as its position instead.
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const std::size_t at = failure.find(files[i].path());
            if (at != std::string::npos) {
                failure.replace(at, files[i].path().size(), "in" + std::to_string(i) + ".ztp");
            }
        }
    }
    return failure;
}

// The first block is larger than the output buffer, so part of it is on disk
// when the second input fails: the file must still end exactly after it.
TEST(RunConversion, FailingInputLeavesEarlierBlocksWhole) {
    const std::string good = large_input(60000);
    TemporaryPath alone;
    ASSERT_EQ(convert_all({good}, alone.path()), "");
    const std::vector<unsigned char> expected = file_bytes(alone.path());
    ASSERT_GT(expected.size(), BinaryOutput::kBufferSize);

    const std::string failing_late = large_input(60000) + "1\n1 2 3\n";
    const std::string other_width = "P 1 0\nnames\n1\nTime\n1\n1 2 3 4\n";
    const std::pair<std::string, std::string> cases[] = {
        {failing_late, "Error: in1.ztp:60008: expected 5 numbers on a point line, found 3\n"},
        {other_width, "Error: in1.ztp: has 1 variables, the first input has 2\n"},
        {"", "This file may not be a ZOLTRACE Particle Path(*.ztp)\n"},
    };
    for (const auto& [second, message] : cases) {
        for (const int threads : {1, 3}) {
            TemporaryPath both;
            EXPECT_EQ(convert_all({good, second}, both.path(), threads), message);
            EXPECT_TRUE(file_bytes(both.path()) == expected);
        }
    }
}

TEST(RunConversion, FailingFirstInputLeavesAnEmptyFile) {
    for (const int threads : {1, 3}) {
        TemporaryPath path;
        EXPECT_EQ(convert_all({large_input(60000) + "x\n"}, path.path(), threads),
                  "Error: in0.ztp:60007: expected a point count, found \"x\"\n");
        EXPECT_TRUE(file_bytes(path.path()).empty());
    }
}

// Threads change nothing in the output, over a series longer than the
// chunks in flight.
TEST(RunConversion, ThreadsWriteTheSameFile) {
    std::vector<std::string> inputs;
    for (int i = 0; i < 40; ++i) {
        inputs.push_back(large_input(i * 37 % 300));
    }
    TemporaryPath one_thread;
    ASSERT_EQ(convert_all(inputs, one_thread.path()), "");
    for (const int threads : {2, 5}) {
        TemporaryPath threaded;
        ASSERT_EQ(convert_all(inputs, threaded.path(), threads), "");
        EXPECT_TRUE(file_bytes(threaded.path()) == file_bytes(one_thread.path()));
    }
}

}  // namespace
}  // namespace zuravavere
