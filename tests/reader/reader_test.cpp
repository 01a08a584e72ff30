/*
 * Feeds small texts, built in memory or sent through a pipe, to the one-thread reader and compares
 * what comes out with values worked out in the test. Text goes through stream_text to stream_file,
 * which reads the header and then the points from one TextSource into one ParticleStep, while the
 * records go to a temporary file that is read back as bytes. Bad input leaves that path as a
 * ToolExit, whose text, stream and status the error tests check. The tests of lines, words and
 * blanks call the lower-level functions directly.
 */
#include "reader/header_reader.h"
#include "reader/point_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "common/tool_exit.h"
#include "output/binary_output.h"
#include "reader/text_source.h"
#include "report/memory_console.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

using testing::append_word;
using testing::file_bytes;
using testing::memory_file;
using testing::TemporaryPath;

// What one run leaves behind. The header call and then the points call fill the same step, so its
// counts and time values are complete once both have returned.
struct StreamResult {
    ParticleStep step;
    std::vector<unsigned char> records;
    // Position in the raw input where reading stopped, counted in the bytes of the file: the CR
    // dropped from a CR LF still counts, and an end marker 0x1A is not passed.
    std::int64_t end_offset = 0;
};

// Reads the header and points of `fd` and returns the records written.
StreamResult stream_file(int fd) {
    StreamResult result;
    // Declared outside the inner block because the file must outlast the BinaryOutput that writes
    // it: its bytes are read back after the block has closed the output.
    TemporaryPath output_path;
    MemoryConsole console;
    {
        BinaryOutput output(output_path.path());
        TextSource input(fd);
        const Report report(console.file(), false);
        const ReadContext context{"in.ztp", report};
        // The header has to be read first and from the same TextSource: the points call needs the
        // variable count and the time variable found here, and goes on from where the header
        // ended.
        read_step_header(input, result.step, context);
        // A scale of 1 leaves x, y and z as read, so the expected records can be built straight
        // from the numbers in the text.
        stream_step_points(input, result.step, output, 1.0f, context);
        result.end_offset = input.raw_offset();
        EXPECT_NO_THROW(output.close());
    }
    result.records = file_bytes(output_path.path());
    return result;
}

// Streams CONTENT as the whole text of a file; the file is closed whatever happens.
StreamResult stream_text(const std::string& content) {
    // The destructor also runs when stream_file throws a ToolExit, as it does for the bad inputs.
    // A plain close after the call would be skipped then and leave a descriptor open for each such
    // case.
    struct ClosedAtEnd {
        int fd;
        ~ClosedAtEnd() { ::close(fd); }
    } const file{memory_file(content)};
    return stream_file(file.fd);
}

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

constexpr const char* kHeaderTwoNames = "P 1 0\nnames\n2\nTime\nu\n";

// Spaces, CRs and LFs go from the end in any mix, as "x \r \n\r" shows, and leading spaces go too.
// Tabs are kept, so a name that starts with one differs from the same name without it.
TEST(TrimAndLowercase, NormaliseVariableNames) {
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
    // The byte 0xC0 is a capital letter in Latin-1 but must come through unchanged: only the ASCII
    // letters are lowered. The Z after it is no hex digit, so it ends the escape and is a letter
    // of its own.
    std::string name = "Residence_TIME[\xC0Z]";
    lowercase_in_place(name);
    EXPECT_EQ(name, "residence_time[\xC0z]");
}

// Whitespace is space and 0x09 to 0x0D, a blank the same without the line
// feed: every byte, against the plain definition.
TEST(TextSource, WhitespaceAndBlankBytes) {
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const bool whitespace = byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
        EXPECT_EQ(is_whitespace(static_cast<unsigned char>(byte)), whitespace);
        EXPECT_EQ(is_inline_blank(static_cast<unsigned char>(byte)), whitespace && byte != '\n');
    }
    // The 7 is at index 6, behind six blanks of five kinds. From index 7 the skip passes one space
    // and stops on the line feed at 8, so it cannot run into the next line. With the end set at
    // index 3 it stops there, although more blanks follow.
    const std::string line = " \t\v\f\r 7 \n";
    EXPECT_EQ(skip_inline_blanks(line.data(), line.data() + line.size()), line.data() + 6);
    EXPECT_EQ(skip_inline_blanks(line.data() + 7, line.data() + line.size()), line.data() + 8);
    EXPECT_EQ(skip_inline_blanks(line.data(), line.data() + 3), line.data() + 3);
}

TEST(TextSource, LinesAndTheEndOfInputMarker) {
    const int fd = memory_file("ab\r\ncd\r\re\n\x1Atail\n");
    TextSource input(fd);
    std::string line;
    using LineRead = TextSource::LineRead;
    ASSERT_EQ(input.read_line(line, 16), LineRead::line);
    EXPECT_EQ(line, "ab\n");  // CR LF reads as LF
    ASSERT_EQ(input.read_line(line, 16), LineRead::line);
    EXPECT_EQ(line, "cd\r\re\n");  // a lone CR stays
    // Two lines are read, so the number is that of the line to be read next, counted from 1.
    EXPECT_EQ(input.line_number(), 3);
    EXPECT_EQ(input.read_line(line, 16), LineRead::end_of_input);  // 0x1A ends the input
    // The marker is the eleventh byte: "ab\r\n" takes offsets 0 to 3 and "cd\r\re\n" 4 to 9. The
    // offset stays on the marker, and the dropped CR is counted.
    EXPECT_EQ(input.raw_offset(), 10);
    ::close(fd);
}

// A line or word of MAX bytes reads, one byte more is too long; a CR before
// the LF and the blanks around a word do not count.
TEST(TextSource, LinesAndWordsAtTheirBound) {
    using LineRead = TextSource::LineRead;
    struct Case {
        std::string text;
        LineRead read;
        std::string line;  // when read
    };
    // With a bound of 4, "abcd\r\n" passes although it has six bytes, as neither the CR nor the LF
    // counts. "abcd\r" at the end of the input has no LF to go with its CR, which makes it five
    // bytes of text and too long.
    const Case cases[] = {
        {"abcd\nx", LineRead::line, "abcd\n"},  {"abcd\r\nx", LineRead::line, "abcd\n"},
        {"abcd", LineRead::line, "abcd"},       {"abcde\nx", LineRead::too_long, ""},
        {"abcd\r", LineRead::too_long, ""},  // a lone CR at the end is text
        {"abcdefghij", LineRead::too_long, ""}, {"", LineRead::end_of_input, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int fd = memory_file(c.text);
        TextSource input(fd);
        std::string line;
        EXPECT_EQ(input.read_line(line, 4), c.read);
        if (c.read == LineRead::line) {
            EXPECT_EQ(line, c.line);
        } else {
            // A line that is refused, or that does not exist, does not move the line number on.
            EXPECT_EQ(input.line_number(), 1);
        }
        ::close(fd);
    }
    // The second word is found across the line feed and the tab. It has five bytes against a bound
    // of 4, so the call fails and empties the string, leaving nothing of the word before.
    const int fd = memory_file("  abcd\n\tabcde ");
    TextSource input(fd);
    std::string word;
    EXPECT_TRUE(input.read_word(word, 4));
    EXPECT_EQ(word, "abcd");
    EXPECT_FALSE(input.read_word(word, 4));
    EXPECT_EQ(word, "");
    ::close(fd);
}

// Points written with random spacing, line ends and number forms must give
// the records that strtof's values give, also where numbers cross the
// reader's buffer boundaries.
TEST(StreamStepPoints, LargeRandomFileMatchesReferenceRecords) {
    // The fixed seed gives the same file on every run of one build, so a failure can be repeated.
    std::mt19937_64 random(7);
    const int label_count = 4;
    std::string text = "VIDUVOZADIV 2 1\nheading\n1\ntag line\nnames\n4\na\nTime\nb\nc\n";
    std::vector<unsigned char> expected;
    float time_sum = 0.0f;
    std::int32_t points = 0;
    // The last entry puts a lone CR between two numbers, where it must count as a blank and not as
    // a line end.
    const char* spaces[] = {" ", "  ", "\t", " \t ", "\r "};
    // More than three reads' worth of text, so that numbers, blanks and line ends get to lie
    // across the ends of the buffer.
    while (text.size() < 3 * TextSource::kReadSize) {
        const int path_points = static_cast<int>(random() % 40);
        // The header says version 2, so a tag number follows the count, either on the same line or
        // on the next. A path may have 0 points, and then another count comes straight after the
        // tag.
        text += std::to_string(path_points) + (random() % 2 ? " 7\n" : "\n  -3 \r\n");
        for (int i = 0; i < path_points; ++i) {
            // The numbering starts at 1 and runs on through the paths; it does not start again
            // with each one.
            append_word(expected, static_cast<std::uint32_t>(++points));
            if (random() % 10 == 0) {
                text += " \n";  // blank line among the points
            }
            for (int v = 0; v < 3 + label_count; ++v) {
                char number[64];
                // The exponent runs from -20 to 19, so magnitudes stay below 2^19 = 524288 and the
                // text fits the buffer easily. Tiny values printed with "%f" come out as 0.000000
                // or -0.000000, which checks that the sign of a zero is kept.
                const double value =
                    std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random),
                               static_cast<int>(random() % 40) - 20);
                const int form = static_cast<int>(random() % 3);
                std::snprintf(number, sizeof number,
                              form == 0   ? "%.7e"
                              : form == 1 ? "%.9g"
                                          : "%f",
                              value);
                // The reference is taken from the printed text and not from the double, since
                // printing has already dropped digits.
                const float reference = std::strtof(number, nullptr);
                append_word(expected, std::bit_cast<std::uint32_t>(reference));
                // Indexes 0 to 2 are the position and 3 is "a", so index 4 is "Time". The sum is
                // kept in a float and in file order because it is compared bit for bit, and
                // another order could round differently.
                if (v == 4) {
                    time_sum += reference;
                }
                // Half of the negative numbers after the first on a line get no blank before them:
                // 1.5 and -2.5 then stand as "1.5-2.5" and must be read as two numbers. Others
                // need the blank, or their digits would join.
                if (v > 0 && (number[0] != '-' || random() % 2 == 0)) {
                    text += spaces[random() % 5];
                }
                text += number;
            }
            text += random() % 4 == 0 ? "\r\n" : "\n";
        }
    }
    const StreamResult result = stream_text(text);
    EXPECT_EQ(result.step.point_count, points);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(result.step.time_sum),
              std::bit_cast<std::uint32_t>(time_sum));
    EXPECT_EQ(result.end_offset, static_cast<std::int64_t>(text.size()));
    ASSERT_EQ(result.records.size(), expected.size());
    EXPECT_TRUE(result.records == expected);
}

// A pipe hands the reader small pieces; a number longer than the look-ahead
// must still be read whole.
TEST(StreamStepPoints, ShortReadsAndVeryLongNumbers) {
    // The digits alone are over three times the look-ahead, so the number cannot fit in it. The
    // expected value comes from strtof on the same text and so holds for any look-ahead size.
    std::string long_number = "0." + std::string(3 * TextSource::kLookahead, '0') + "15e+3";
    std::string text = kHeaderTwoNames;
    text += "2\n1 2 3 4 " + long_number + "\n";
    text += "5 6 7 8 9\n";
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    // The writing needs its own thread because a pipe holds a limited amount and a write blocks
    // once it is full. Closing the write end afterwards is what tells the reader that the input
    // has ended; without it stream_file would wait forever.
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
    // The time is the fourth number of each line, so the mean is (4 + 8) / 2 = 6. The long number
    // belongs to the other variable and does not enter it.
    EXPECT_EQ(result.step.time_mean, 6.0f);
}

struct DataErrorCase {
    const char* name;
    std::string content;
    std::string message;
};

TEST(StreamStepPoints, DataErrorsNameTheLine) {
    const std::string header = kHeaderTwoNames;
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
        {"version 2 count without its tag in the middle",
         "P 2 0\nh\n0\nnames\n1\nTime\n1\n1 2 3 4\n",
         "Error: in.ztp:8: expected the end of the line after the tag number, found \"2 3 4\"\n"},
        {"a negative last count", header + "1\n1 2 3 4 5\n-1\n\n",
         "Error: in.ztp:8: expected a point count, found \"-1\"\n"},
        {"a negative last count in version 2", "P 2 0\nh\n0\nnames\n1\nTime\n-1\n",
         "Error: in.ztp:7: expected a point count, found \"-1\"\n"},
        {"a point count beyond 32 bits", header + "2147483648\n1 2 3 4 5\n",
         "Error: in.ztp:6: expected a point count, found \"2147483648\"\n"},
        {"a NUL byte ends a name", std::string("P 1 0\nnames\n1\nx\0time\n1\n1 2 3 4\n", 31),
         "Error: input ASCII *.ztp does not have \"TIME\" values.\n"},
        {"not a number", header + "1\n1 2 x 4 5\n",
         "Error: in.ztp:7: expected a number on a point line, found \"x 4 5\"\n"},
        // At the end of the input an error names the line where the unfinished item began.
        {"short last path", header + "3\n1 2 3 4 5\n\n1 2 3 4 5\n",
         "Error: in.ztp:6: expected 3 points in the path, found 2\n"},
        {"short last path in version 2", "P 2 0\nh\n0\nnames\n1\nTime\n2 5\n1 2 3 4",
         "Error: in.ztp:7: expected 2 points in the path, found 1\n"},
        // The refill before the blanks adds almost nothing: the blank skip must
        // stop at the buffer's new end, not at the old one.
        {"blanks up to the end of the input after a number",
         "V 1 0\nvariables\n1\ntime\n1000\n" + repeated("0 0 0 1\n", 999) + "0" +
             std::string(4095, ' '),
         "Error: in.ztp:1005: expected 4 numbers on a point line, found 1\n"},
        {"short path in the middle", header + "2\n1 2 3 4 5\n1\n1 2 3 4 5\n",
         "Error: in.ztp:8: expected 5 numbers on a point line, found 1\n"},
        {"negative count", header + "-1\n",
         "Error: in.ztp:6: expected a point count, found \"-1\"\n"},
        {"content after the count", header + "2 x\n",
         "Error: in.ztp:6: expected the end of the line after the point count, found \"x\"\n"},
        {"control bytes are shown escaped", header + "1\n1 2 3 4 \x01\xff\n",
         "Error: in.ztp:7: expected a number on a point line, found \"\\x01\\xFF\"\n"},
        {"missing variable count", "P 1 0\nnames\nmany\n",
         "Error: in.ztp:3: expected a variable count, found \"many\"\n"},
        {"end of file among names", "P 1 0\nnames\n3\nTime\n",
         "Error: in.ztp:3: expected 3 variable names, found 1\n"},
        {"end of file among tags", "P 2 0\nh\n\n  2\ntag one\n",
         "Error: in.ztp:4: expected 2 tag lines, found 1\n"},
        {"end of file before the variable count", "P 1 0\nnames\n\n\n",
         "Error: in.ztp:4: expected a variable count, found end of file\n"},
        {"end of file before the tag count without a last line end", "P 2 0\nh",
         "Error: in.ztp:2: expected a tag count, found end of file\n"},
        {"version 2 without a tag number", "P 2 0\nh\n0\nnames\n1\nTime\n1 x\n",
         "Error: in.ztp:7: expected a tag number, found \"x\"\n"},
    };
    for (const DataErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            stream_text(c.content);
            ADD_FAILURE() << "no error";
        } catch (const ToolExit& exit) {
            // The whole text is compared, line end included, and the message must be meant for
            // standard output with exit status 1.
            EXPECT_EQ(exit.text(), c.message);
            EXPECT_EQ(exit.stream(), ConsoleStream::standard_output);
            EXPECT_EQ(exit.status(), 1);
        }
    }
}

TEST(StreamStepPoints, TrailingCountsAndBlankLinesAddNoPoints) {
    // Each text has one real point and then a count with nothing but blanks after it, which is no
    // error. The limit case would reach 1 + 2147483647, one more than 32 signed bits hold, if the
    // last count were added. In version 2 the last count has its tag on the following line.
    const std::pair<const char*, std::string> cases[] = {
        {"version 1", std::string(kHeaderTwoNames) + "\n\n1\n1 2 3 4 5\n\n 4 \n \n"},
        {"a count past the point limit",
         std::string(kHeaderTwoNames) + "1\n1 2 3 4 5\n2147483647\n"},
        {"version 2", "P 2 0\nh\n0\nnames\n2\nTime\nu\n1 9\n1 2 3 4 5\n4\n  8\n\n"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        const StreamResult result = stream_text(content);
        EXPECT_EQ(result.step.point_count, 1);
        // One record of 4-byte words: the particle number, three coordinates and two variables, so
        // 6 * 4 = 24 bytes.
        EXPECT_EQ(result.records.size(), 24u);
        EXPECT_EQ(result.end_offset, static_cast<std::int64_t>(content.size()));
    }
}

// A last count followed by nothing but whitespace may lack its tag, and adds
// no points whatever its value.
TEST(StreamStepPoints, LastCountWithOrWithoutItsTag) {
    const std::string version_1 = std::string(kHeaderTwoNames) + "1\n1 2 3 4 5\n";
    const std::string version_2 = "P 2 0\nh\n0\nnames\n2\nTime\nu\n1 9\n1 2 3 4 5\n";
    struct Body {
        std::string text;
        bool tagged;
    };
    const Body bodies[] = {{version_1, false}, {version_2, true}};
    const char* const counts[] = {"0", "3", "0 7", "3 7"};
    // The marker is written in octal because such an escape takes at most three digits, which
    // leaves the 1 after it as text. In hexadecimal, "\x1A1" would take in the 1 as well. The
    // numbers after the marker must not be read as a point.
    const char* const endings[] = {"",     "\n",       "\n\n  \n",
                                   "\r\n", "\r\n\r\n", " \0321 2 3"};  // \032 is 0x1A
    for (const Body& body : bodies) {
        for (const std::string count : counts) {
            // Version 1 has no tags, so its body runs with the counts "0" and "3" alone.
            if (!body.tagged && count.find(' ') != std::string::npos) {
                continue;  // a second number is an error in version 1
            }
            for (const std::string ending : endings) {
                const std::string content = body.text + count + ending;
                SCOPED_TRACE(content);
                const StreamResult result = stream_text(content);
                EXPECT_EQ(result.step.point_count, 1);
                EXPECT_EQ(result.records.size(), 24u);
                const std::size_t marker = content.find('\x1A');
                // Reading covers the whole text, trailing blanks included, or stops on the marker
                // without passing it.
                EXPECT_EQ(result.end_offset,
                          static_cast<std::int64_t>(marker == std::string::npos ? content.size()
                                                                                : marker));
            }
        }
    }
}

TEST(ReadStepHeader, MinorVersionSaturatesAndIsNeverRefused) {
    // A value outside 32 bits becomes the nearest limit: 2147483648 is one too large and gives
    // 2147483647. A leading plus sign is accepted.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"99999999999", std::numeric_limits<std::int32_t>::max()},
        {"2147483648", std::numeric_limits<std::int32_t>::max()},
        {"-99999999999", std::numeric_limits<std::int32_t>::min()},
        {"+7", 7},
    };
    for (const auto& [minor, expected] : cases) {
        SCOPED_TRACE(minor);
        const StreamResult result = stream_text("X 1 " + minor + "\nnames\n1\ntime\n1\n1 2 3 4\n");
        EXPECT_EQ(result.step.minor_version, expected);
        EXPECT_EQ(result.step.point_count, 1);
    }
    // The major version stays strict.
    for (const char* major : {"99999999999", "3", "0"}) {
        SCOPED_TRACE(major);
        try {
            stream_text(std::string("X ") + major + " 0\nnames\n1\ntime\n");
            ADD_FAILURE() << "accepted";
        } catch (const ToolExit& exit) {
            // The refusal has its own message, without a file name or line number, unlike the data
            // errors above.
            EXPECT_EQ(exit.text(), "This file may not be a ZOLTRACE Particle Path(*.ztp)\n");
            EXPECT_EQ(exit.status(), 1);
        }
    }
}

// Comparing bits tells 0.0 from -0.0 and allows no rounding difference, which an ordinary float
// comparison or a tolerance would hide.
std::uint32_t float_bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// A file whose one variable is the time, with the given time values.
std::string time_file(const std::vector<std::string>& times) {
    // All points form a single path, and the zero positions leave the time as the one value that
    // matters.
    std::string text = "P 1 0\nnames\n1\ntime\n" + std::to_string(times.size()) + "\n";
    for (const std::string& time : times) {
        text += "0 0 0 " + time + "\n";
    }
    return text;
}

TEST(StreamStepPoints, TimeStaysRightOnLargeFiles) {
    const float infinity = std::numeric_limits<float>::infinity();
    // 16777216 is 2^24, where a float can no longer hold the next whole number: adding 1 rounds
    // back to 2^24. The 98 ones are lost, the last value brings the sum to 0 and the mean is 0,
    // not 0.98. With 100 points the single-precision mean is the one expected.
    std::vector<std::string> cancelling(100, "1");
    cancelling.front() = "16777216";
    cancelling.back() = "-16777216";
    const struct {
        const char* name;
        std::vector<std::string> times;
        float expected;
    } cases[] = {
        // The single-precision sum drifts to 0.0997348 here.
        {"300,000 points of 0.1", std::vector<std::string>(300000, "0.1"), 0.1f},
        {"65,537 points of 0.1", std::vector<std::string>(65537, "0.1"), 0.1f},
        // Up to 65,536 points the single-precision mean stays, drift and all.
        {"65,536 points of 0.1", std::vector<std::string>(65536, "0.1"), 0.100061744f},
        {"values that cancel", cancelling, 0.0f},
        {"a sum that overflows", std::vector<std::string>(70000, "3e38"), infinity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StreamResult result = stream_text(time_file(c.times));
        EXPECT_EQ(float_bits(result.step.time_mean), float_bits(c.expected))
            << result.step.time_mean;
    }
}

}  // namespace
}  // namespace zuravavere
