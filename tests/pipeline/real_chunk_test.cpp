// The parallel conversion at the chunk size the tool ships with (this
// executable links a copy of the pipeline built without the test build's
// tiny chunks): inputs that span several chunks, a line longer than a chunk
// and faults next to a chunk boundary convert on three threads exactly as
// on one, console included, and as the reference reader reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "conversion/input_series.h"
#include "pipeline/chunk_size.h"
#include "reader/input_bounds.h"
#include "support/conversion_check.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

using testing::ConversionOutcome;
using testing::TemporaryPath;

// Converts INPUTS as one series in debug mode on THREADS parser threads.
ConversionOutcome convert_series(const std::vector<std::string>& inputs,
                                 const std::string& output_path, int threads) {
    return testing::capture_conversion(output_path, [&](std::FILE* console) {
        ConversionOptions options;
        options.debug_mode = true;
        options.console = console;
        options.threads = threads;
        const std::unique_ptr<InputSeries> series = make_input_series(inputs, options).series;
        std::optional<ParticleFile> output;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            series->open_next();
            if (i == 0) {
                output.emplace(output_path);
                series->output_opened(output->identity());
            }
            series->convert_next(*output, {inputs[i], static_cast<std::int32_t>(i + 1), i == 0});
        }
        output->close();
        return 0;
    });
}

void save(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    std::fclose(file);
}

// Checks a one-input series on three threads against one thread and the
// reference reader; returns the one-thread outcome.
ConversionOutcome expect_same_as_one_thread(const std::string& text) {
    TemporaryPath input;
    TemporaryPath output;
    save(input.path(), text);
    const ConversionOutcome threaded = convert_series({input.path()}, output.path(), 3);
    ConversionOutcome one_thread = convert_series({input.path()}, output.path(), 1);
    EXPECT_EQ(testing::check_conversion(text, 1, one_thread, threaded), "");
    return one_thread;
}

constexpr const char* kHeader = "VIDUVOZADIV 1 0\nvariables\n2\nTime\nu\n";

// Paths of 1000 points of x, y, z, time and u, each line about 50 bytes,
// until the paths hold at least BYTES.
std::string paths_of(std::size_t bytes, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    std::string text;
    char line[128];
    while (text.size() < bytes) {
        text += "1000\n";
        for (int p = 0; p < 1000; ++p) {
            std::snprintf(line, sizeof line, "%.7g %.7g %.7g %.7g %.7g\n",
                          static_cast<double>(value(random)), static_cast<double>(value(random)),
                          static_cast<double>(value(random)), static_cast<double>(value(random)),
                          static_cast<double>(value(random)));
            text += line;
        }
    }
    return text;
}

// The longest line of TEXT, line feed included.
std::size_t longest_line(const std::string& text) {
    std::size_t longest = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        longest = std::max(longest, end - start);
        start = end;
    }
    return longest;
}

// The chunks start where the header ends: paths of short lines and more than
// N chunks' worth of bytes span N + 1 chunks or more.
TEST(RealChunks, InputOfSeveralChunks) {
    const std::string paths = paths_of(3 * kShippedChunkBytes + 1000, 1);
    ASSERT_GT(paths.size(), 3 * kShippedChunkBytes);
    ASSERT_LT(longest_line(paths), kShippedChunkBytes / 100);
    const ConversionOutcome outcome = expect_same_as_one_thread(kHeader + paths);
    EXPECT_EQ(outcome.status, 0);
}

TEST(RealChunks, SeriesOfInputsOfSeveralChunks) {
    std::vector<TemporaryPath> inputs(3);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string paths = paths_of((i + 1) * kShippedChunkBytes, 10 + i);
        ASSERT_GT(paths.size(), (i + 1) * kShippedChunkBytes);
        save(inputs[i].path(), kHeader + paths);
        names.push_back(inputs[i].path());
    }
    TemporaryPath output;
    const ConversionOutcome threaded = convert_series(names, output.path(), 3);
    const ConversionOutcome one_thread = convert_series(names, output.path(), 1);
    EXPECT_EQ(one_thread.status, 0);
    EXPECT_EQ(threaded.status, one_thread.status);
    EXPECT_EQ(threaded.console, one_thread.console);
    EXPECT_TRUE(threaded.output == one_thread.output);
}

// Point lines longer than a chunk: one variable per 9 bytes of the line, and
// a number of more digits than a chunk holds bytes.
TEST(RealChunks, LinesLongerThanAChunk) {
    constexpr int kVariables = kShippedChunkBytes / 9 + 100;
    std::string wide = "VIDUVOZADIV 1 0\nvariables\n" + std::to_string(kVariables) + "\nTime\n";
    for (int v = 1; v < kVariables; ++v) {
        wide.append("v").append(std::to_string(v)).append("\n");
    }
    wide += "3\n";
    for (int p = 0; p < 3; ++p) {
        wide += "1 2 3";
        for (int v = 0; v < kVariables; ++v) {
            wide.append(" ").append(std::to_string(p)).append(".1234567");
        }
        wide += "\n";
    }
    const std::string long_number = std::string(kHeader) + "2\n1 2 3 0.5 7\n4 5 6 4." +
                                    std::string(kShippedChunkBytes + 10, '0') + "1 8\n";
    ASSERT_GT(longest_line(wide), kShippedChunkBytes);
    ASSERT_GT(longest_line(long_number), kShippedChunkBytes);
    EXPECT_EQ(expect_same_as_one_thread(wide).status, 0);
    EXPECT_EQ(expect_same_as_one_thread(long_number).status, 0);
}

// A line longer than the longest chunk reaches the one-thread reader in
// pieces: a number at its bound converts, one byte more is refused, with the
// one-thread reader's console at any thread count.
TEST(RealChunks, NumbersAtTheirBoundInLinesLongerThanTheLongestChunk) {
    const std::string number = std::string(kMaxNumberBytes - 3, '0') + "2.5";
    const std::string at_bound = std::string(kHeader) + "2\n1 2 3 0.5 7\n4 5 6 " + number + " 8\n";
    ASSERT_GT(longest_line(at_bound), kShippedChunkBytes + kShippedChunkBytes / 4);
    EXPECT_EQ(expect_same_as_one_thread(at_bound).status, 0);

    const std::string longer = std::string(kHeader) + "2\n1 2 3 0.5 7\n4 5 6 0" + number + " 8\n";
    TemporaryPath input;
    TemporaryPath output;
    save(input.path(), longer);
    const ConversionOutcome threaded = convert_series({input.path()}, output.path(), 3);
    const ConversionOutcome one_thread = convert_series({input.path()}, output.path(), 1);
    EXPECT_EQ(one_thread.status, 1);
    EXPECT_EQ(one_thread.message, "Error: " + input.path() +
                                      ":8: expected at most 1048576 bytes in a number on a "
                                      "point line, found more\n");
    EXPECT_EQ(threaded.status, one_thread.status);
    EXPECT_EQ(threaded.message, one_thread.message);
    EXPECT_EQ(threaded.console, one_thread.console);
    EXPECT_TRUE(threaded.output == one_thread.output);
}

// A malformed point line, and a count where a point is due, on each of the
// lines around the end of the first chunk: the message, the console lines
// before it and the output (nothing) are those of the one-thread reader.
TEST(RealChunks, FaultsNextToAChunkBoundary) {
    const std::string paths = paths_of(kShippedChunkBytes + 200000, 2);
    // The lines of the paths that end just before, at and just after the
    // chunk's size.
    std::vector<std::size_t> line_starts;
    const std::size_t boundary = kShippedChunkBytes;
    std::size_t start = paths.rfind('\n', boundary - 200) + 1;
    while (line_starts.size() < 6) {
        line_starts.push_back(start);
        start = paths.find('\n', start) + 1;
    }
    // The first chunk ends at the last line end before the boundary: among
    // these lines, with more of the paths after them.
    ASSERT_LT(line_starts.front(), boundary);
    ASSERT_GT(start, boundary);
    ASSERT_LT(start, paths.size());
    for (const std::size_t at : line_starts) {
        const std::size_t end = paths.find('\n', at);
        const std::string line = paths.substr(at, end - at);
        if (line == "1000") {
            continue;
        }
        for (const std::string& fault :
             {line.substr(0, line.size() / 2) + " x", std::string("12")}) {
            SCOPED_TRACE(std::to_string(at) + ": " + fault);
            const std::string text = kHeader + paths.substr(0, at) + fault + paths.substr(end);
            EXPECT_EQ(expect_same_as_one_thread(text).status, 1);
        }
    }
}

}  // namespace
}  // namespace zuravavere
