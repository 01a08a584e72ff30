/*
 * Tests the reader from single lines up to whole inputs: blank trimming and lowercasing of names,
 * line reading, and the streaming of points into binary records. Most tests pass an input through
 * stream_file(), which reads the header into a step, streams the points with that same step, and
 * returns the step, the record bytes and the offset where reading stopped. Expected records are
 * built from strtof's values and compared byte for byte. Failures arrive as a ToolExit, whose
 * text, stream and status are checked.
 */
#include "conversion/particle_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "common/tool_exit.h"
#include "conversion/binary_output.h"
#include "conversion/text_source.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

using testing::append_word;
using testing::file_bytes;
using testing::memory_file;
using testing::TemporaryPath;

// What one read leaves behind; end_offset is the reader's raw offset, which also counts the CR
// bytes that line reading drops.
struct StreamResult {
    ParticleStep step;
    std::vector<unsigned char> records;
    std::int64_t end_offset = 0;
};

// Reads the header and points of `fd` and returns the records written.
StreamResult stream_file(int fd) {
    StreamResult result;
    TemporaryPath output_path;
    std::FILE* console = std::tmpfile();
    {
        // The output is closed and destroyed in this scope, so the records are complete on disk
        // when they are read back below.
        BinaryOutput output(output_path.path());
        TextSource input(fd);
        const ReadContext context{"in.ztp", false, console};
        // The header must be read first: streaming goes on from the input position and the step
        // that it fills in.
        read_step_header(input, result.step, context);
        stream_step_points(input, result.step, output, context);
        result.end_offset = input.raw_offset();
        EXPECT_TRUE(output.close());
    }
    std::fclose(console);
    result.records = file_bytes(output_path.path());
    return result;
}

constexpr const char* kHeaderTwoNames = "P 1 0\nnames\n2\nTime\nu\n";

TEST(TrimAndLowercase, NormaliseVariableNames) {
    // Spaces go from both ends; CR and LF go from the end in any mixture with spaces, as the last
    // case shows.
    const std::pair<const char*, const char*> cases[] = {
        {"  Particle Time  \r\n", "Particle Time"},
        {"\tTab\n", "\tTab"},  // tabs stay
        {"a\rb\n", "a\rb"},    // a carriage return inside stays
        {"   \r\n", ""},
        {"", ""},
        {"x \r \n\r", "x"},
    };
    for (const auto& [raw, trimmed] : cases) {
        std::string text = raw;
        trim_blanks(text);
        EXPECT_EQ(text, trimmed) << raw;
    }
    // Only ASCII letters change: the byte 0xC0, a capital letter in Latin-1, must stay as it is.
    std::string name = "Residence_TIME[\xC0Z]";
    lowercase_in_place(name);
    EXPECT_EQ(name, "residence_time[\xC0z]");
}

TEST(TextSource, LinesAndTheEndOfInputMarker) {
    const int fd = memory_file("ab\r\ncd\r\re\n\x1Atail\n");
    TextSource input(fd);
    std::string line;
    ASSERT_TRUE(input.read_line(line));
    EXPECT_EQ(line, "ab\n");  // CR LF reads as LF
    ASSERT_TRUE(input.read_line(line));
    EXPECT_EQ(line, "cd\r\re\n");  // a lone CR stays
    // Two lines have been read, so the number is that of the line to be read next; the lone CRs
    // did not count as line ends.
    EXPECT_EQ(input.line_number(), 3);
    EXPECT_FALSE(input.read_line(line));  // 0x1A ends the input
    // The first line takes 4 raw bytes with its CR and the second 6, so the offset is 10 and stops
    // in front of the 0x1A.
    EXPECT_EQ(input.raw_offset(), 10);
    ::close(fd);
}

// Points written with random spacing, line ends and number forms must give
// the records that strtof's values give, also where numbers cross the
// reader's buffer boundaries.
TEST(StreamStepPoints, LargeRandomFileMatchesReferenceRecords) {
    // The fixed seed gives the same input on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    const int label_count = 4;
    std::string text = "VIDUVOZADIV 2 1\nheading\n1\ntag line\nnames\n4\na\nTime\nb\nc\n";
    std::vector<unsigned char> expected;
    float time_sum = 0.0f;
    std::int32_t points = 0;
    // A lone CR separates numbers just as a blank does.
    const char* spaces[] = {" ", "  ", "\t", " \t ", "\r "};
    // Three read sizes of text put several buffer boundaries among the numbers.
    while (text.size() < 3 * TextSource::kReadSize) {
        // Zero is a possible count: a path without points must add no records.
        const int path_points = static_cast<int>(random() % 40);
        // The tag number stands either on the count's line or on the next one, with blanks and a
        // CR LF around it.
        text += std::to_string(path_points) + (random() % 2 ? " 7\n" : "\n  -3 \r\n");
        for (int i = 0; i < path_points; ++i) {
            // Point numbers start at 1 and run on across the paths.
            append_word(expected, static_cast<std::uint32_t>(++points));
            if (random() % 10 == 0) {
                text += " \n";  // blank line among the points
            }
            for (int v = 0; v < 3 + label_count; ++v) {
                char number[64];
                const double value =
                    std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random),
                               static_cast<int>(random() % 40) - 20);
                const int form = static_cast<int>(random() % 3);
                std::snprintf(number, sizeof number,
                              form == 0   ? "%.7e"
                              : form == 1 ? "%.9g"
                                          : "%f",
                              value);
                const float reference = std::strtof(number, nullptr);
                append_word(expected, std::bit_cast<std::uint32_t>(reference));
                // Three coordinates and the variable "a" come first, so index 4 is Time. The sum
                // is taken in float and in file order, because the test compares its bits and
                // another order could round differently.
                if (v == 4) {
                    time_sum += reference;
                }
                // A number with a minus sign may follow the one before it without a space, as in
                // "1.5-2.5": the sign alone must separate them. Other numbers get a separator.
                if (v > 0 && (number[0] != '-' || random() % 2 == 0)) {
                    text += spaces[random() % 5];
                }
                text += number;
            }
            text += random() % 4 == 0 ? "\r\n" : "\n";
        }
    }
    const int fd = memory_file(text);
    const StreamResult result = stream_file(fd);
    ::close(fd);
    EXPECT_EQ(result.step.point_count, points);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(result.step.time_sum),
              std::bit_cast<std::uint32_t>(time_sum));
    // The raw size counts each CR, so this shows that the input was consumed to its last byte.
    EXPECT_EQ(result.end_offset, static_cast<std::int64_t>(text.size()));
    ASSERT_EQ(result.records.size(), expected.size());
    EXPECT_TRUE(result.records == expected);
}

// A pipe hands the reader small pieces; a number longer than the look-ahead
// must still be read whole.
TEST(StreamStepPoints, ShortReadsAndVeryLongNumbers) {
    // The zeros alone are three times the look-ahead, so the number's digits and exponent cannot
    // be seen in one look.
    std::string long_number = "0." + std::string(3 * TextSource::kLookahead, '0') + "15e+3";
    std::string text = kHeaderTwoNames;
    text += "2\n1 2 3 4 " + long_number + "\n";
    text += "5 6 7 8 9\n";
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    // The writer needs its own thread because a pipe holds a limited amount and the reader runs at
    // the same time. Seven bytes at a time split numbers and lines at arbitrary places, and
    // closing the write end gives the reader its end of input.
    std::thread writer([&] {
        for (std::size_t i = 0; i < text.size(); i += 7) {
            const std::size_t size = std::min<std::size_t>(7, text.size() - i);
            EXPECT_EQ(::write(pipe_ends[1], text.data() + i, size), static_cast<ssize_t>(size));
        }
        ::close(pipe_ends[1]);
    });
    const StreamResult result = stream_file(pipe_ends[0]);
    writer.join();
    ::close(pipe_ends[0]);

    std::vector<unsigned char> expected;
    const float first[] = {1, 2, 3, 4, std::strtof(long_number.c_str(), nullptr)};
    const float second[] = {5, 6, 7, 8, 9};
    append_word(expected, 1);
    for (float v : first) {
        append_word(expected, std::bit_cast<std::uint32_t>(v));
    }
    append_word(expected, 2);
    for (float v : second) {
        append_word(expected, std::bit_cast<std::uint32_t>(v));
    }
    EXPECT_TRUE(result.records == expected);
    EXPECT_EQ(result.step.point_count, 2);
    // The fourth number of each point is the time: (4 + 8) / 2 = 6.
    EXPECT_EQ(result.step.time_mean, 6.0f);
}

// A named input and the complete text its failure must carry, including the line end.
struct DataErrorCase {
    const char* name;
    std::string content;
    std::string message;
};

TEST(StreamStepPoints, DataErrorsNameTheLine) {
    const std::string header = kHeaderTwoNames;
    // A surplus of numbers is counted to the end of the line, hence "found 7". The NUL case gives
    // its length explicitly, since a plain C string would end at the NUL; the name then reads as
    // "x", which leaves no time variable.
    const DataErrorCase cases[] = {
        {"too few numbers", header + "1\n1 2 3 4\n",
         "Error: in.ztp:7: expected 5 numbers on a point line, found 4\n"},
        {"too many numbers", header + "1\n1 2 3 4 5 6 7\n",
         "Error: in.ztp:7: expected 5 numbers on a point line, found 7\n"},
        {"junk after the numbers", header + "1\n1 2 3 4 5 x\n",
         "Error: in.ztp:7: expected the end of the point line after 5 numbers, found \"x\"\n"},
        {"junk after too many numbers", header + "1\n1 2 3 4 5 6\tx\n",
         "Error: in.ztp:7: expected the end of the point line after 5 numbers, found "
         "\"6\\x09x\"\n"},
        {"version 2 count without its tag at the end",
         "P 2 0\nh\n0\nnames\n1\nTime\n1 9\n1 2 3 4\n5\n",
         "Error: in.ztp:10: expected a tag number, found end of file\n"},
        {"a NUL byte ends a name", std::string("P 1 0\nnames\n1\nx\0time\n1\n1 2 3 4\n", 32),
         "Error: input ASCII *.ztp does not have \"TIME\" values.\n"},
        {"not a number", header + "1\n1 2 x 4 5\n",
         "Error: in.ztp:7: expected a number on a point line, found \"x 4 5\"\n"},
        {"short path", header + "3\n1 2 3 4 5\n\n1 2 3 4 5\n",
         "Error: in.ztp:10: expected 3 points in the path, found 2\n"},
        {"negative count", header + "-1\n",
         "Error: in.ztp:6: expected a point count, found \"-1\"\n"},
        {"content after the count", header + "2 x\n",
         "Error: in.ztp:6: expected the end of the line after the point count, found \"x\"\n"},
        {"control bytes are shown escaped", header + "1\n1 2 3 4 \x01\xff\n",
         "Error: in.ztp:7: expected a number on a point line, found \"\\x01\\xFF\"\n"},
        {"missing variable count", "P 1 0\nnames\nmany\n",
         "Error: in.ztp:3: expected a variable count, found \"many\"\n"},
        {"end of file among names", "P 1 0\nnames\n3\nTime\n",
         "Error: in.ztp:5: expected 3 variable names, found 1\n"},
        {"version 2 without a tag number", "P 2 0\nh\n0\nnames\n1\nTime\n1 x\n",
         "Error: in.ztp:7: expected a tag number, found \"x\"\n"},
    };
    for (const DataErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = memory_file(c.content);
        try {
            stream_file(fd);
            // Reached only when nothing was thrown, which fails the case.
            ADD_FAILURE() << "no error";
        } catch (const ToolExit& exit) {
            EXPECT_EQ(exit.text(), c.message);
            EXPECT_EQ(exit.stream(), ConsoleStream::standard_output);
            EXPECT_EQ(exit.status(), 1);
        }
        ::close(fd);
    }
}

// A count at the end of the input with only blank lines after it is no error, even 2147483647, the
// largest 32-bit signed value. In version 2 its tag number must still be there, here on the line
// after the count.
TEST(StreamStepPoints, TrailingCountsAndBlankLinesAddNoPoints) {
    const std::pair<const char*, std::string> cases[] = {
        {"version 1", std::string(kHeaderTwoNames) + "\n\n1\n1 2 3 4 5\n\n 4 \n \n"},
        {"a count past the point limit",
         std::string(kHeaderTwoNames) + "1\n1 2 3 4 5\n2147483647\n"},
        {"version 2", "P 2 0\nh\n0\nnames\n2\nTime\nu\n1 9\n1 2 3 4 5\n4\n  8\n\n"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        const int fd = memory_file(content);
        const StreamResult result = stream_file(fd);
        ::close(fd);
        EXPECT_EQ(result.step.point_count, 1);
        // One record is a 4-byte point number and five 4-byte floats: 4 + 5 * 4 = 24.
        EXPECT_EQ(result.records.size(), 24u);
        // The trailing counts and blank lines are consumed too, not left unread.
        EXPECT_EQ(result.end_offset, static_cast<std::int64_t>(content.size()));
    }
}

}  // namespace
}  // namespace zuravavere
