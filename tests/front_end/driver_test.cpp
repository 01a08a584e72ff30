#include "front_end/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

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

// Starts threads as pthread_create does, but for the start numbered
// failing_start of the run (1 the first), which fails as it does when the
// system has no room for another thread.
int start_count = 0;
int failing_start = 0;
int start_but_one(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*),
                  void* argument) {
    if (++start_count == failing_start) {
        return EAGAIN;
    }
    return ::pthread_create(thread, attributes, entry, argument);
}

// Runs SETTINGS with the report lines on standard error, which then shows
// them and the warnings in the order they were printed, as 2>&1 does;
// returns that console. Standard error is this process's again afterwards.
std::string merged_console(const RunSettings& settings) {
    const TemporaryPath log;
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int fd = ::open(log.path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    int status = -1;
    try {
        status = run_conversion(settings, ConsoleSetup{stderr});
    } catch (const ToolExit& exit) {
        ADD_FAILURE() << exit.text();
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    EXPECT_EQ(status, 0);
    const std::vector<unsigned char> bytes = file_bytes(log.path());
    return std::string(bytes.begin(), bytes.end());
}

// A worker thread that cannot start ends nothing: the run converts with the
// threads that did, down to the one-thread reader when the reading thread or
// the first parser thread cannot start, and says so once, before the run's
// first line. Console and output stay those of a run whose threads all start.
TEST(RunConversion, ThreadsThatCannotStartLeaveTheRunToThoseThatDid) {
    std::vector<TemporaryPath> files(6);
    RunSettings settings;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string text = large_input(static_cast<int>(i * 211 % 500));
        std::FILE* file = std::fopen(files[i].path().c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        settings.input_names.push_back(files[i].path());
        settings.step_texts.push_back(std::to_string(i));
    }
    const TemporaryPath output;
    settings.output_name = output.path();
    settings.threads = 8;
    settings.start_thread = start_but_one;

    // The reading thread starts first, then the eight parser threads.
    const std::pair<int, const char*> cases[] = {
        {1, "8 of 8 threads could not start (Resource temporarily unavailable); converting with 1"},
        {2, "8 of 8 threads could not start (Resource temporarily unavailable); converting with 1"},
        {5, "5 of 8 threads could not start (Resource temporarily unavailable); converting with 3"},
        {9, "1 of 8 threads could not start (Resource temporarily unavailable); converting with 7"},
    };
    // In debug mode the writer reads each header at its turn.
    for (const bool debug_mode : {false, true}) {
        SCOPED_TRACE(debug_mode ? "debug mode" : "plain");
        settings.debug_mode = debug_mode;
        failing_start = 0;
        std::remove(output.path().c_str());
        const std::string console = merged_console(settings);
        const std::vector<unsigned char> expected = file_bytes(output.path());
        ASSERT_EQ(console.rfind("---\n", 0), 0u) << console;
        for (const auto& [start, warning] : cases) {
            SCOPED_TRACE("start " + std::to_string(start) + " fails");
            start_count = 0;
            failing_start = start;
            std::remove(output.path().c_str());
            EXPECT_EQ(merged_console(settings),
                      "zuravavere: warning: " + std::string(warning) + "\n" + console);
            EXPECT_TRUE(file_bytes(output.path()) == expected);
        }
    }
    failing_start = 0;
}

}  // namespace
}  // namespace zuravavere
