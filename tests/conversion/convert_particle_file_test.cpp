/*
 * Converts lists of in-memory inputs into one output file and checks what the file holds when one
 * of them fails. The inputs share one output and one settings object, so a later input is checked
 * against the first. The bytes expected after a failure come from converting the good input alone.
 */
#include "conversion/convert_particle_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/tool_exit.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

using testing::file_bytes;
using testing::memory_file;
using testing::TemporaryPath;

std::string large_input(int points) {
    std::string text = "VIDUVOZADIV 1 0\nnames\n2\nTime\nu\n" + std::to_string(points) + "\n";
    for (int i = 0; i < points; ++i) {
        text += "1.25 -2.5e+00 3 0.5 " + std::to_string(i) + "\n";
    }
    return text;
}

// Converts the inputs in order; returns the failure of the last one, if any.
std::string convert_all(const std::vector<std::string>& inputs, const std::string& output_path) {
    RunSettings settings;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        settings.input_names.push_back("in" + std::to_string(i) + ".ztp");
        settings.step_texts.push_back(std::to_string(i));
    }
    std::FILE* console = std::tmpfile();
    std::string failure;
    {
        // The scope ends the output's life before a caller reads the file back.
        ParticleFile output(output_path);
        // The first failure stops the loop, so inputs after it are not converted.
        try {
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                const int fd = memory_file(inputs[i]);
                TextSource source(fd);
                try {
                    convert_particle_file(source, output, static_cast<int>(i), settings, console);
                } catch (...) {
                    ::close(fd);
                    // Rethrown once the descriptor is closed, so that the handler outside the loop
                    // records the text.
                    throw;
                }
                ::close(fd);
            }
        } catch (const ToolExit& exit) {
            failure = exit.text();
        }
        // Reached after a failure too: the earlier blocks must still close without an error.
        EXPECT_TRUE(output.binary.close());
    }
    std::fclose(console);
    return failure;
}

// The first block is larger than the output buffer, so part of it is on disk
// when the second input fails: the file must still end exactly after it.
TEST(ConvertParticleFile, FailingInputLeavesEarlierBlocksWhole) {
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
        TemporaryPath both;
        EXPECT_EQ(convert_all({good, second}, both.path()), message);
        EXPECT_TRUE(file_bytes(both.path()) == expected);
    }
}

// With no earlier block to keep, the points converted before the bad line must all be gone.
TEST(ConvertParticleFile, FailingFirstInputLeavesAnEmptyFile) {
    TemporaryPath path;
    EXPECT_EQ(convert_all({large_input(60000) + "x\n"}, path.path()),
              "Error: in0.ztp:60007: expected a point count, found \"x\"\n");
    EXPECT_TRUE(file_bytes(path.path()).empty());
}

}  // namespace
}  // namespace zuravavere
