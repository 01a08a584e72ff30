// The pieces of the parallel conversion alone: cutting an input into chunks,
// parsing a chunk's lines, and writing parsed chunks in file order.
#include "pipeline/chunk_parser.h"
#include "pipeline/chunk_reader.h"
#include "pipeline/ordered_writer.h"
#include "reader/header_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "output/binary_output.h"
#include "reader/text_source.h"
#include "report/memory_console.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

using testing::file_bytes;
using testing::memory_file;
using testing::TemporaryPath;

// Longer than any line these tests read through a TextSource or cut into chunks.
constexpr std::size_t kLineBytes = std::size_t{1} << 20;
constexpr std::size_t kLongestChunk = std::size_t{1} << 20;

struct ReadChunks {
    std::vector<std::string> chunks;
    std::vector<ChunkExtent> extents;
};

// Consumes HEADER_LINES lines through a TextSource, then cuts the rest of FD
// into chunks of CHUNK_SIZE, in an array that starts on FIRST_STORAGE bytes
// of storage of the caller's, as the parallel conversion's slots do, unless 0.
// The TextSource reads through a buffer of HEADER_BUFFER bytes, unless 0.
ReadChunks read_chunks(int fd, int header_lines, std::size_t chunk_size,
                       std::size_t first_storage = 0, std::size_t header_buffer = 0,
                       std::size_t longest_chunk = kLongestChunk) {
    TextSource source =
        header_buffer == 0 ? TextSource(fd) : TextSource(fd, std::vector<char>(header_buffer));
    std::string line;
    for (int i = 0; i < header_lines; ++i) {
        source.read_line(line, kLineBytes);
    }
    ChunkReader reader(chunk_size, longest_chunk);
    reader.start(fd, source);
    ReadChunks result;
    std::vector<char> storage(first_storage);
    GrowingArray<char> bytes;
    if (first_storage > 0) {
        bytes.use_storage(storage.data(), storage.size());
    }
    for (;;) {
        const ChunkExtent extent = reader.next(bytes);
        result.chunks.emplace_back(bytes.data(), extent.size);
        result.extents.push_back(extent);
        if (extent.last || result.chunks.size() > 1000) {
            return result;
        }
    }
}

// Pipes hand the reader small pieces.
int pipe_with(const std::string& text, std::thread& writer) {
    int pipe_ends[2];
    EXPECT_EQ(::pipe(pipe_ends), 0);
    writer = std::thread([text, fd = pipe_ends[1]] {
        for (std::size_t i = 0; i < text.size(); i += 13) {
            const std::size_t size = std::min<std::size_t>(13, text.size() - i);
            EXPECT_EQ(::write(fd, text.data() + i, size), static_cast<ssize_t>(size));
        }
        ::close(fd);
    });
    return pipe_ends[0];
}

// The chunks hold every byte of BODY once, in order, cut after line feeds;
// only a line longer than a chunk makes a chunk longer.
void expect_chunks_of(const ReadChunks& read, const std::string& body, std::size_t chunk_size,
                      std::int64_t body_offset) {
    std::string joined;
    std::int64_t offset = body_offset;
    for (std::size_t i = 0; i < read.chunks.size(); ++i) {
        const std::string& chunk = read.chunks[i];
        const ChunkExtent& extent = read.extents[i];
        const bool last = i + 1 == read.chunks.size();
        EXPECT_EQ(extent.last, last);
        EXPECT_FALSE(extent.read_failed);
        EXPECT_EQ(extent.start.offset, offset);
        EXPECT_EQ(extent.start.after_line_feed, i == 0 || read.chunks[i - 1].back() == '\n');
        if (!last) {
            EXPECT_FALSE(chunk.empty());
            EXPECT_EQ(chunk.back(), '\n');
        }
        if (chunk.size() > chunk_size) {
            EXPECT_GE(chunk.find('\n'), chunk.size() - 1) << "a chunk of many lines: " << chunk;
        }
        joined += chunk;
        offset += static_cast<std::int64_t>(chunk.size());
    }
    EXPECT_EQ(joined, body);
}

TEST(ChunkReader, CutsAfterLineFeedsAndKeepsEveryByte) {
    const std::string long_line = std::string(50, '7') + "\n";
    std::string many_lines;
    for (int i = 0; i < 200; ++i) {
        many_lines += std::to_string(i) + std::string(static_cast<std::size_t>(i % 23), ' ') + "\n";
    }
    struct Case {
        std::string body;
        std::string read;  // up to a 0x1A
    };
    const Case cases[] = {
        {"aa\nbb\ncc\ndd", "aa\nbb\ncc\ndd"},
        {"aa\nbb\n", "aa\nbb\n"},
        {"a\n" + long_line + "b\n" + long_line, "a\n" + long_line + "b\n" + long_line},
        {"aa\nb\x1A"
         "cc\ndd\n",
         "aa\nb"},
        {many_lines + "\x1A" + many_lines, many_lines},
        {many_lines, many_lines},
        {"", ""},
    };
    for (const Case& c : cases) {
        for (const std::size_t chunk_size : {std::size_t{1}, std::size_t{4}, std::size_t{64}}) {
            SCOPED_TRACE(c.body.substr(0, 40) + " in chunks of " + std::to_string(chunk_size));
            const int fd = memory_file("head\n" + c.body);
            expect_chunks_of(read_chunks(fd, 1, chunk_size), c.read, chunk_size, 5);
            ::close(fd);
            // Lines longer than the first storage move the chunk to storage of its own.
            const int stored_fd = memory_file("head\n" + c.body);
            expect_chunks_of(read_chunks(stored_fd, 1, chunk_size, chunk_size + chunk_size / 4 + 1),
                             c.read, chunk_size, 5);
            ::close(stored_fd);
            std::thread writer;
            const int pipe_fd = pipe_with("head\n" + c.body, writer);
            expect_chunks_of(read_chunks(pipe_fd, 1, chunk_size), c.read, chunk_size, 5);
            writer.join();
            ::close(pipe_fd);
        }
    }
}

// A line longer than the longest chunk comes in pieces of that length, each
// flagged as inside the line but the one the line ends in; the lines after it
// are cut as usual. From the header reader's buffered bytes, and read by the
// chunk reader after a header buffer that ends before them.
TEST(ChunkReader, LinesLongerThanTheLongestChunkComeInPieces) {
    std::string short_lines;
    while (short_lines.size() <= TextSource::kMinBufferSize) {
        short_lines += "1 2\n";
    }
    const std::string body =
        short_lines + std::string(250, '7') + "\n3 4\n" + std::string(100, '8');
    for (const std::size_t header_buffer : {std::size_t{0}, TextSource::kMinBufferSize}) {
        SCOPED_TRACE(header_buffer);
        const int fd = memory_file("head\n" + body);
        const ReadChunks read = read_chunks(fd, 1, 16, 0, header_buffer, 64);
        ::close(fd);
        std::string joined;
        std::string pieces;
        for (std::size_t i = 0; i < read.chunks.size(); ++i) {
            const std::string& chunk = read.chunks[i];
            EXPECT_LE(chunk.size(), 64u);
            const bool inside_line = read.extents[i].inside_line;
            if (inside_line) {
                EXPECT_EQ(chunk.size(), 64u);
                EXPECT_EQ(chunk.find('\n'), std::string::npos);
            } else if (!read.extents[i].last) {
                EXPECT_EQ(chunk.back(), '\n');
            }
            pieces += inside_line ? "p" : "c";
            joined += chunk;
        }
        EXPECT_EQ(joined, body);
        // 250 sevens: three pieces of 64 and the line's end; then 100 eights
        // ending the input: a piece of 64 and the last chunk.
        EXPECT_NE(pieces.find("cpppc"), std::string::npos) << pieces;
        EXPECT_EQ(pieces.substr(pieces.size() - 2), "pc") << pieces;
        EXPECT_FALSE(read.extents.back().inside_line);
    }
}

// The parallel conversion reads headers through a small buffer: a header
// longer than it still reads whole, and the chunks begin right after it.
TEST(ChunkReader, StartsAfterAHeaderLongerThanTheHeaderBuffer) {
    const std::string tag(50000, 't');
    const std::string header = "VIDUVOZADIV 2 0\ntags\n1\n" + tag + "\nVariables\n1\nTime\n";
    std::string body;
    for (int i = 0; i < 2000; ++i) {
        body += "1 " + std::to_string(i) + "\n";
    }
    const int fd = memory_file(header + body);
    TextSource source(fd, std::vector<char>(TextSource::kMinBufferSize));
    MemoryConsole console;
    const Report report(console.file(), false);
    ParticleStep step;
    read_step_header(source, step, ReadContext{"in.ztp", report});
    EXPECT_EQ(step.labels, (std::vector<std::string>{"time(ZTP)"}));
    EXPECT_EQ(source.line_number(), 8);

    ChunkReader reader(4096, kLongestChunk);
    reader.start(fd, source);
    ReadChunks read;
    GrowingArray<char> bytes;
    do {
        read.extents.push_back(reader.next(bytes));
        read.chunks.emplace_back(bytes.data(), read.extents.back().size);
    } while (!read.extents.back().last);
    ::close(fd);
    expect_chunks_of(read, body, 4096, static_cast<std::int64_t>(header.size()));
}

// poll() in place of the real one: fails with poll_errno once when it is set,
// then waits as the real one does.
int poll_errno = 0;
int poll_failing_once(pollfd* fds, nfds_t count, int timeout) {
    if (poll_errno != 0) {
        errno = std::exchange(poll_errno, 0);
        return -1;
    }
    return ::poll(fds, count, timeout);
}

// A reader that may be interrupted waits with poll(): a failed wait ends the
// input as a failed read() does, which the writer reports as a read error; a
// wait interrupted by a signal is waited again.
TEST(ChunkReader, AFailedWaitIsAFailedReadAndASignalWaitsAgain) {
    struct Case {
        int poll_errno;
        bool reads_on;  // the bytes written after the header reader's read are read
    };
    const Case cases[] = {{ENOMEM, false}, {EINTR, true}};
    // More than the header reader reads ahead, which it has then all in one read.
    std::string body;
    for (int i = 0; i < 1250; ++i) {
        body += "1 2\n";
    }
    ASSERT_GT(body.size(), static_cast<std::size_t>(TextSource::kLookahead));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.poll_errno);
        int data[2];
        int interrupt[2];
        ASSERT_EQ(::pipe(data), 0);
        ASSERT_EQ(::pipe(interrupt), 0);
        const std::string text = "head\n" + body;
        ASSERT_EQ(::write(data[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        TextSource source(data[0]);
        std::string line;
        source.read_line(line, kLineBytes);
        // A chunk larger than the input: the reader waits for more after the buffered bytes.
        ChunkReader reader(std::size_t{1} << 16, kLongestChunk, poll_failing_once);
        reader.start(data[0], source, interrupt[0]);
        ASSERT_EQ(::write(data[1], "3 4\n", 4), 4);
        ::close(data[1]);
        poll_errno = c.poll_errno;
        GrowingArray<char> bytes;
        ChunkExtent extent;
        EXPECT_NO_THROW(extent = reader.next(bytes));
        const std::string expected = c.reads_on ? body + "3 4\n" : body;
        EXPECT_EQ(extent.size, expected.size());
        EXPECT_TRUE(std::string(bytes.data(), extent.size) == expected);
        EXPECT_TRUE(extent.last);
        EXPECT_EQ(extent.read_failed, !c.reads_on);
        // The system's reason goes with the failure, for the message that names it.
        EXPECT_EQ(extent.read_error, c.reads_on ? 0 : c.poll_errno);
        for (const int fd : {data[0], interrupt[0], interrupt[1]}) {
            ::close(fd);
        }
    }
}

// A pipe that holds the whole input hands the reader what a file does, read
// for read, whoever runs first: the chunks are the same. Once with the header
// reader's usual buffer, which takes the whole input and the chunks are cut
// from its bytes, once with one smaller than the input, so that most chunks
// are read by the chunk reader, lines longer than a chunk among them.
TEST(ChunkReader, ManyChunksFromAFileOrAPipe) {
    std::string body;
    for (int i = 0; i < 300; ++i) {
        body += std::to_string(i) + " 0.5 " + std::string(static_cast<std::size_t>(i % 90), ' ') +
                "1e3\n";
    }
    const std::string text = "VIDUVOZADIV 1 0\n" + body;
    ASSERT_GT(text.size(), TextSource::kMinBufferSize);
    for (const std::size_t header_buffer : {std::size_t{0}, TextSource::kMinBufferSize}) {
        SCOPED_TRACE(header_buffer);
        const int fd = memory_file(text);
        const ReadChunks from_file = read_chunks(fd, 1, 64, 0, header_buffer);
        ::close(fd);
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        ASSERT_GE(::fcntl(pipe_ends[1], F_SETPIPE_SZ, static_cast<int>(text.size())),
                  static_cast<int>(text.size()));
        ASSERT_EQ(::write(pipe_ends[1], text.data(), text.size()),
                  static_cast<ssize_t>(text.size()));
        ::close(pipe_ends[1]);
        const ReadChunks from_pipe = read_chunks(pipe_ends[0], 1, 64, 0, header_buffer);
        ::close(pipe_ends[0]);
        EXPECT_EQ(from_pipe.chunks, from_file.chunks);
        std::string joined;
        for (const std::string& chunk : from_pipe.chunks) {
            joined += chunk;
        }
        EXPECT_EQ(joined, body);
        if (header_buffer == 0) {
            // Cut from the buffered bytes, a chunk only grows for a line longer than it.
            expect_chunks_of(from_file, body, 64, 16);
            EXPECT_GT(from_file.chunks.size(), 200u);
        }
    }
}

std::string describe(const ParsedLines& lines, std::size_t values_per_point) {
    std::string text;
    std::size_t value = 0;
    for (std::size_t i = 0; i < lines.items.size(); ++i) {
        const LineItem& item = lines.items[i];
        text += "@" + std::to_string(item.line) + "-" + std::to_string(item.end) + ":";
        if (item.count == kPointLine) {
            for (std::size_t v = 0; v < values_per_point; ++v) {
                char number[32];
                std::snprintf(number, sizeof number, "%g",
                              static_cast<double>(lines.values[value++]));
                text += std::string(v == 0 ? "" : ",") + number;
            }
        } else if (item.count == kBareCount) {
            text += "bare";
        } else {
            text += "n" + std::to_string(item.count);
        }
        text += " ";
    }
    EXPECT_EQ(value, lines.values.size());
    text += lines.complete ? "complete/" + std::to_string(lines.line_count) : "stopped";
    return text;
}

TEST(ParseLines, PointAndCountLinesOrWhereTheParseStops) {
    struct Case {
        bool has_tags;
        std::string text;
        std::string parsed;
    };
    const Case cases[] = {
        {true, "2 7\n1 2 3 4\n\n  5e1\t6 7 -8 \r\n",
         "@0-4:n2 @1-12:1,2,3,4 @3-28:50,6,7,-8 complete/4"},
        // The last line of an input may lack its line feed.
        {false, "3\n1 2 3 4", "@0-2:n3 @1-9:1,2,3,4 complete/1"},
        // Numbers run together the way the one-thread reader reads them.
        {true, "1+2\n1-2-3-4\n", "@0-4:n1 @1-12:1,-2,-3,-4 complete/2"},
        {true, "4\n", "@0-2:bare complete/1"},
        {true, "4 \r\n\n", "@0-4:bare complete/2"},
        // Too few or too many numbers, a word, a count with more after it.
        {true, "1 2\n1 2 3\n", "@0-4:n1 stopped"},
        {true, "1 2\n1 2 3 4 5\n", "@0-4:n1 stopped"},
        {true, "1 2\n1 2 x 4\n", "@0-4:n1 stopped"},
        {false, "1 2\n", "stopped"},
        {true, "1 2 3\n", "stopped"},
        {true, "-1 2\n", "stopped"},
        {true, "1 99999999999\n", "stopped"},
        {false, "\n\n \n", "complete/3"},
    };
    ParsedLines lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        parse_lines(c.text.data(), c.text.data() + c.text.size(), LineLayout{4, c.has_tags}, lines);
        EXPECT_EQ(describe(lines, 4), c.parsed);
    }
}

// A line ending beyond what a LineItem holds ends the parse as a line the
// parser does not understand does, so that the one-thread reader, which
// reads a line of any length, reads it. A reach of a few bytes stands for
// the items' 4 GiB here.
TEST(ParseLines, StopsBeforeALineThatEndsBeyondTheItemsReach) {
    const std::string lines_text = "1 1\n1 2 3 4\n\n5 6 7 8\n\n\n";
    struct Case {
        std::string text;
        std::size_t reach;
        std::string parsed;
    };
    const Case cases[] = {
        {lines_text, lines_text.size(), "@0-4:n1 @1-12:1,2,3,4 @3-21:5,6,7,8 complete/6"},
        // Blank lines past the reach hold no item; their line feeds are counted.
        {lines_text, 21, "@0-4:n1 @1-12:1,2,3,4 @3-21:5,6,7,8 complete/6"},
        {lines_text, 20, "@0-4:n1 @1-12:1,2,3,4 stopped"},
        {lines_text, 11, "@0-4:n1 stopped"},
        {lines_text, 3, "stopped"},
        // More line feeds than the reach.
        {"\n\n\n\n", 4, "complete/4"},
        {"\n\n\n\n", 3, "stopped"},
    };
    ParsedLines lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " within " + std::to_string(c.reach));
        parse_lines(c.text.data(), c.text.data() + c.text.size(), LineLayout{4, true}, lines,
                    c.reach);
        EXPECT_EQ(describe(lines, 4), c.parsed);
    }
}

TEST(ParseLines, ValuesGrowPastTheirFirstStorage) {
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += std::to_string(i) + " 1 2 3\n";
    }
    // Once with storage of their own from the start, once on a little of the
    // caller's first, as in the parallel conversion's slots.
    std::vector<float> first_values(90);
    std::vector<LineItem> first_items(7);
    for (const bool on_first_storage : {false, true}) {
        SCOPED_TRACE(on_first_storage);
        ParsedLines lines;
        if (on_first_storage) {
            lines.values.use_storage(first_values.data(), first_values.size());
            lines.items.use_storage(first_items.data(), first_items.size());
        }
        parse_lines(text.data(), text.data() + text.size(), LineLayout{4, false}, lines);
        ASSERT_TRUE(lines.complete);
        ASSERT_EQ(lines.items.size(), 5000u);
        ASSERT_EQ(lines.values.size(), 20000u);
        for (std::size_t i = 0; i < 5000; ++i) {
            ASSERT_EQ(lines.values[4 * i], static_cast<float>(i));
            ASSERT_EQ(lines.values[4 * i + 3], 3.0f);
            ASSERT_EQ(lines.items[i].line, i);
        }
        EXPECT_EQ(lines.items[4321].end, static_cast<std::uint32_t>(text.find("4322 1 2 3\n")));
    }
}

// Writes the chunk texts through an OrderedWriter of 1 variable; returns how
// many items of each chunk were written and the records.
struct Written {
    std::vector<std::size_t> items;
    bool fits = false;
    PathState state;
    std::vector<unsigned char> records;
};

Written write_chunks(const std::vector<std::string>& chunks, bool has_tags, float scale) {
    ParticleStep step;
    step.label_count = 1;
    step.time_label = 0;
    TemporaryPath path;
    Written written;
    {
        BinaryOutput output(path.path());
        OrderedWriter writer(step, output, scale);
        ParsedLines lines;
        std::int64_t line = 10;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            const std::string& text = chunks[i];
            parse_lines(text.data(), text.data() + text.size(), LineLayout{4, has_tags}, lines);
            written.items.push_back(writer.write_chunk(lines, line, i + 1 == chunks.size()));
            written.fits = writer.fits();
            if (!writer.fits()) {
                break;
            }
            line += lines.line_count;
        }
        written.state = writer.state();
        EXPECT_NO_THROW(output.close());
    }
    written.records = file_bytes(path.path());
    return written;
}

TEST(OrderedWriter, NumbersScalesAndSumsAcrossChunks) {
    const Written w =
        write_chunks({"2 1\n1 2 3 0.5\n", "\n4 5 6 0.25\n1 1\n", "7 8 9 1\n"}, true, 2.0f);
    EXPECT_EQ(w.items, (std::vector<std::size_t>{2, 2, 1}));
    EXPECT_TRUE(w.fits);
    EXPECT_EQ(w.state.points, 3);
    EXPECT_EQ(w.state.time_sums.single, 1.75f);
    EXPECT_EQ(w.state.time_sums.precise, 1.75);
    // Chunks start at line 10: the count "1 1" stands on line 14.
    EXPECT_EQ(w.state.count_line, 14);
    std::vector<unsigned char> expected;
    const float points[3][4] = {{2, 4, 6, 0.5f}, {8, 10, 12, 0.25f}, {14, 16, 18, 1}};
    for (int p = 0; p < 3; ++p) {
        testing::append_word(expected, static_cast<std::uint32_t>(p + 1));
        for (float v : points[p]) {
            testing::append_float(expected, v);
        }
    }
    EXPECT_TRUE(w.records == expected);
}

TEST(OrderedWriter, StopsWhereTheOneThreadReaderMustGoOn) {
    struct Case {
        std::vector<std::string> chunks;
        bool has_tags;
        std::vector<std::size_t> items;
        bool fits;
    };
    const Case cases[] = {
        // A path cut short by a count, by a point too many, by the end.
        {{"2 1\n1 2 3 4\n", "1 1\n"}, true, {2, 0}, false},
        {{"1 1\n1 2 3 4\n1 2 3 4\n"}, true, {2}, false},
        {{"2 1\n1 2 3 4\n"}, true, {2}, false},
        // A count with no point before the end announces nothing.
        {{"2 1\n1 2 3 4\n1 2 3 4\n", "3 1\n"}, true, {3, 1}, true},
        // A bare count ends the input, or its tag number follows.
        {{"1 1\n1 2 3 4\n", "5\n"}, true, {2, 1}, true},
        {{"5\n", "1\n"}, true, {0}, false},
        {{"5\n1\n"}, true, {0}, false},
        // What the parser did not understand.
        {{"1 1\n1 2 3\n"}, true, {1}, false},
        {{"1\n1 2 3 4\n"}, false, {2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunks.front());
        const Written w = write_chunks(c.chunks, c.has_tags, 1.0f);
        EXPECT_EQ(w.items, c.items);
        EXPECT_EQ(w.fits, c.fits);
    }
}

}  // namespace
}  // namespace zuravavere
