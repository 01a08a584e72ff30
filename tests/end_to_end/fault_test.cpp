// Faults of the machine and of the command line: each leaves the inputs
// untouched, the blocks before the failing input whole, nothing of that
// input, and a message and status that say it failed.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

// The file-size limit with SIGXFSZ at its default, as a batch system leaves
// it: the write fails instead, and only the whole blocks stay.
TEST(WriteFaultTest, WriteFailureKeepsOnlyTheReportedBlocks) {
    for (const char* threads : {"1", "3"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        // Header and two blocks fit in 400 bytes; the third block does not.
        Sandbox sandbox;
        for (const char* name : {"w_1.ztp", "w_2.ztp", "w_3.ztp", "w_4.ztp"}) {
            sandbox.write_file(name, kSmallInput);
        }
        sandbox.limit_file_size(400);

        const ToolResult result = sandbox.run({"w_1.ztp", "w_2.ztp", "w_3.ztp", "w_4.ztp"},
                                              {std::string("ZURAVAVERE_THREADS=") + threads});

        expect_console(result, {"---\n" + small_report("w_1.ztp", "w__bin.ztp", 1, 316) +
                                    small_report("w_2.ztp", "w__bin.ztp", 2, 376) +
                                    input_line("w_3.ztp", "w__bin.ztp"),
                                "zuravavere: w__bin.ztp: File too large\n"
                                "riviro : output file write error\n",
                                255});
        EXPECT_TRUE(same_bytes(small_output({1, 2}), sandbox.read_file("w__bin.ztp")));
        for (const char* name : {"w_1.ztp", "w_2.ztp", "w_3.ztp", "w_4.ztp"}) {
            EXPECT_TRUE(same_bytes(to_bytes(kSmallInput), sandbox.read_file(name))) << name;
        }
    }
}

// The one-thread reader writes each word of a record as soon as it has
// parsed the number, so its 1 MiB buffer flushes at exactly the word that
// does not fit, part way through a point line, before the rest of the line
// is read. A failing flush there is the run's error even when the line is
// malformed further on; a line malformed before that word ends the run with
// its input error, as no flush comes at the record boundary before it. The
// parallel conversion hands a malformed line to the one-thread reader, which
// writes on from the same buffer.
TEST(WriteFaultTest, FlushFallsAtTheWordThatFillsTheBuffer) {
    // The file header (256 bytes) and the block's leading fields (12) come
    // before the first 24-byte record of the small series' layout.
    constexpr std::int64_t kRecordsStart = 268;
    constexpr std::int64_t kRecordSize = 24;
    constexpr std::int64_t kBufferSize = std::int64_t{1} << 20;
    // Whole records before the buffer's first and second flush; the next
    // record fills it with its first 12 and 4 bytes: its number, x and y,
    // then its number alone.
    constexpr std::int64_t kBeforeFirstFlush = (kBufferSize - kRecordsStart) / kRecordSize;
    constexpr std::int64_t kBeforeSecondFlush = (2 * kBufferSize - kRecordsStart) / kRecordSize;
    static_assert(kBeforeFirstFlush == 43679 &&
                  kRecordsStart + kBeforeFirstFlush * kRecordSize + 12 == kBufferSize);
    static_assert(kBeforeSecondFlush == 87370 &&
                  kRecordsStart + kBeforeSecondFlush * kRecordSize + 4 == 2 * kBufferSize);
    // Line 6 is the path's count; point K stands on line 6 + K.
    const auto series = [](std::int64_t points, std::int64_t bad_point, const char* bad_line) {
        std::string text = kSmallHeader;
        text.append(std::to_string(points)).append("\n");
        for (std::int64_t k = 1; k <= points; ++k) {
            if (k == bad_point) {
                text += bad_line;
            } else {
                text.append("1 0.5 -2 1 ").append(std::to_string(k % 3)).append("\n");
            }
        }
        return text;
    };
    const std::string write_error =
        "zuravavere: f__bin.ztp: File too large\nriviro : output file write error\n";
    struct Case {
        const char* what;
        std::string text;
        std::uint64_t file_size_limit;
        const char* threads;
        Console console;
    };
    const Case cases[] = {
        {"a value missing after the word that fills the buffer, one thread",
         series(kBeforeFirstFlush + 2, kBeforeFirstFlush + 1, "1 2 3 4\n"),
         4096,
         "1",
         {"---\n" + input_line("f_1.ztp", "f__bin.ztp"), write_error, 255}},
        {"a malformed last value after the word that fills the buffer, one thread",
         series(kBeforeFirstFlush + 2, kBeforeFirstFlush + 1, "1 2 3 4 oops\n"),
         4096,
         "1",
         {"---\n" + input_line("f_1.ztp", "f__bin.ztp"), write_error, 255}},
        {"a malformed last value after the word that fills the buffer, three threads",
         series(kBeforeFirstFlush + 2, kBeforeFirstFlush + 1, "1 2 3 4 oops\n"),
         4096,
         "3",
         {"---\n" + input_line("f_1.ztp", "f__bin.ztp"), write_error, 255}},
        // The first flush, of exactly 1 MiB, fits under the limit.
        {"a malformed x before the word that fills the buffer again, one thread",
         series(kBeforeSecondFlush + 2, kBeforeSecondFlush + 1, "oops 2 3 4 5\n"),
         3 * kBufferSize / 2, "1",
         failed_with("---\n" + input_line("f_1.ztp", "f__bin.ztp"),
                     std::string("Error: f_1.ztp:")
                         .append(std::to_string(6 + kBeforeSecondFlush + 1))
                         .append(": expected a number on a point line, found \"oops 2 3 4 5\"\n"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        sandbox.write_file("f_1.ztp", c.text);
        sandbox.limit_file_size(c.file_size_limit);

        const ToolResult result =
            sandbox.run({"f_1.ztp"}, {std::string("ZURAVAVERE_THREADS=") + c.threads});

        expect_console(result, c.console);
        expect_no_output_left(sandbox, "f_1.ztp");
    }
}

TEST(WriteFaultTest, FirstBlockThatCannotBeWrittenRemovesTheCreatedFile) {
    Sandbox sandbox;
    sandbox.write_file("w_1.ztp", kSmallInput);
    sandbox.limit_file_size(100);

    const ToolResult result = sandbox.run({"w_1.ztp"});

    expect_console(result, {"---\n" + input_line("w_1.ztp", "w__bin.ztp"),
                            "zuravavere: w__bin.ztp: File too large\n"
                            "riviro : output file write error\n",
                            255});
    expect_no_output_left(sandbox, "w_1.ztp");
}

TEST(WriteFaultTest, OutputLinkedToAFullDevice) {
    Sandbox sandbox;
    sandbox.write_file("w_1.ztp", kSmallInput);
    std::filesystem::create_symlink("/dev/full", sandbox.folder() / "w__bin.ztp");

    const ToolResult result = sandbox.run({"w_1.ztp"});

    expect_console(result, {"---\n" + input_line("w_1.ztp", "w__bin.ztp"),
                            "zuravavere: w__bin.ztp: No space left on device\n"
                            "riviro : output file write error\n",
                            255});
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox.folder() / "w__bin.ztp"));
    EXPECT_TRUE(same_bytes(to_bytes(kSmallInput), sandbox.read_file("w_1.ztp")));
}

// A FIFO that nothing reads would hold the run in open() for ever, and a
// socket cannot be opened: either, named directly or through a symbolic
// link, is refused at the output's turn and left as it is.
TEST(OpenFaultTest, OutputNameThatIsAFifoOrASocketIsRefused) {
    struct Case {
        const char* what;
        const char* kind;  // "FIFO" or "socket"
        bool through_link;
    };
    const Case cases[] = {
        {"a FIFO", "FIFO", false},
        {"a symbolic link to a FIFO", "FIFO", true},
        {"a socket", "socket", false},
    };
    for (const Case& c : cases) {
        for (const std::string threads : {"1", "3"}) {
            SCOPED_TRACE(std::string(c.what) + ", threads " + threads);
            Sandbox sandbox;
            sandbox.write_file("p_1.ztp", kSmallInput);
            const std::filesystem::path special =
                sandbox.folder() / (c.through_link ? "elsewhere" : "p__bin.ztp");
            if (std::string(c.kind) == "FIFO") {
                ASSERT_EQ(::mkfifo(special.c_str(), 0666), 0);
            } else {
                const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::strncpy(address.sun_path, special.c_str(), sizeof address.sun_path - 1);
                ASSERT_EQ(
                    ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address),
                    0);
                ::close(listener);
            }
            if (c.through_link) {
                std::filesystem::create_symlink("elsewhere", sandbox.folder() / "p__bin.ztp");
            }

            const ToolResult result = sandbox.run({"p_1.ztp"}, {"ZURAVAVERE_THREADS=" + threads});

            expect_console(result, {"---\n" + input_line("p_1.ztp", "p__bin.ztp"),
                                    std::string("zuravavere: p__bin.ztp: is a ") + c.kind +
                                        "\nriviro : output file open error\n",
                                    255});
            const auto status = std::filesystem::status(special);
            EXPECT_TRUE(std::string(c.kind) == "FIFO" ? std::filesystem::is_fifo(status)
                                                      : std::filesystem::is_socket(status));
            EXPECT_EQ(sandbox.files(), Names{"p_1.ztp"});
            EXPECT_TRUE(same_bytes(to_bytes(kSmallInput), sandbox.read_file("p_1.ztp")));
        }
    }
}

struct OpenFaultCase {
    const char* what;
    std::vector<std::string> arguments;
    std::string standard_output;
    std::string standard_error;
    // The output's bytes afterwards; absent when no output may exist.
    bool output_exists;
    std::vector<std::int32_t> kept_steps;
};

// Every case runs in a folder holding o_1.ztp and o_2.ztp (the small input),
// a directory d_3.ztp and, as o__bin.ztp's neighbour, nothing else.
TEST(OpenFaultTest, UnusableInputsAndOutputs) {
    const auto error = [](const std::string& reason) {
        return "zuravavere: " + reason + "\nriviro : input file open error\n";
    };
    const OpenFaultCase cases[] = {
        {"a directory as the first input",
         {"d_3.ztp", "o_1.ztp"},
         "---\n" + input_line("d_3.ztp", "d__bin.ztp"),
         error("d_3.ztp: Is a directory"),
         false,
         {}},
        {"a directory as a later input",
         {"o_1.ztp", "d_3.ztp", "o_2.ztp"},
         "---\n" + small_report("o_1.ztp", "o__bin.ztp", 1, 316) +
             input_line("d_3.ztp", "o__bin.ztp"),
         error("d_3.ztp: Is a directory"),
         true,
         {1}},
        {"a path through a regular file",
         {"o_1.ztp", "o_2.ztp/o_4.ztp"},
         "---\n" + small_report("o_1.ztp", "o__bin.ztp", 1, 316) +
             input_line("o_2.ztp/o_4.ztp", "o__bin.ztp"),
         error("o_2.ztp/o_4.ztp: Not a directory"),
         true,
         {1}},
        {"an output name that is a directory",
         {"d_3.ztp/../o_1.ztp"},
         "---\n" + input_line("d_3.ztp/../o_1.ztp", "d_3.ztp/../o__bin.ztp"),
         "zuravavere: d_3.ztp/../o__bin.ztp: Is a directory\nriviro : output file open error\n",
         false,
         {}},
    };
    for (const OpenFaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        sandbox.write_file("o_1.ztp", kSmallInput);
        sandbox.write_file("o_2.ztp", kSmallInput);
        std::filesystem::create_directory(sandbox.folder() / "d_3.ztp");
        if (std::string(c.what) == "an output name that is a directory") {
            std::filesystem::create_directory(sandbox.folder() / "o__bin.ztp");
        }

        const ToolResult result = sandbox.run(c.arguments);

        expect_console(result, {c.standard_output, c.standard_error, 255});
        if (c.output_exists) {
            EXPECT_TRUE(same_bytes(small_output(c.kept_steps), sandbox.read_file("o__bin.ztp")));
        } else {
            EXPECT_FALSE(std::filesystem::is_regular_file(sandbox.folder() / "o__bin.ztp"));
            EXPECT_FALSE(std::filesystem::exists(sandbox.folder() / "d__bin.ztp"));
        }
        EXPECT_TRUE(same_bytes(to_bytes(kSmallInput), sandbox.read_file("o_1.ztp")));
        EXPECT_TRUE(same_bytes(to_bytes(kSmallInput), sandbox.read_file("o_2.ztp")));
    }
}

// Running the tool twice on run_*.ztp hands it its own earlier output as an
// input: it must stop before the output is created or truncated.
TEST(OpenFaultTest, OutputThatIsAlsoAnInputIsNeverTouched) {
    const Bytes earlier = small_output({1});
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* link;  // made before the run: "hard" or "symbolic" to o__bin.ztp as l_2.ztp
    };
    const Case cases[] = {
        {"by name", {"o_1.ztp", "o__bin.ztp"}, ""},
        {"through a hard link", {"o_1.ztp", "l_2.ztp"}, "hard"},
        {"through a symbolic link", {"o_1.ztp", "l_2.ztp"}, "symbolic"},
        {"by another spelling of the name", {"o_1.ztp", "./o__bin.ztp"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        sandbox.write_file("o_1.ztp", kSmallInput);
        sandbox.write_file("o__bin.ztp", std::string(earlier.begin(), earlier.end()));
        const std::string link = c.link;
        if (link == "hard") {
            std::filesystem::create_hard_link(sandbox.folder() / "o__bin.ztp",
                                              sandbox.folder() / "l_2.ztp");
        } else if (link == "symbolic") {
            std::filesystem::create_symlink("o__bin.ztp", sandbox.folder() / "l_2.ztp");
        }

        const ToolResult result = sandbox.run(c.arguments);

        expect_console(result, {"---\n", "riviro : output file is also an input\n", 255});
        EXPECT_TRUE(same_bytes(earlier, sandbox.read_file("o__bin.ztp")));
        EXPECT_TRUE(same_bytes(to_bytes(kSmallInput), sandbox.read_file("o_1.ztp")));
    }
}

TEST(OpenFaultTest, NoUsableOperandConvertsNothingAndFails) {
    const std::vector<std::string> cases[] = {{}, {"-v"}, {"\"\"", "''", " ", "|x_1.ztp"}};
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        Sandbox sandbox;

        const ToolResult result = sandbox.run(arguments);

        expect_console(result, {"---\n", "riviro : no input file\n", 255});
        EXPECT_TRUE(sandbox.files().empty());
    }
}

// Inputs far beyond what a fixed-size table would hold: all well formed.
TEST(LargeItemTest, HugeNamesLinesAndVariableCountsConvert) {
    const std::string long_name(1 << 20, 'n');
    std::string wide_names;
    std::string wide_line = "1 2 3";
    std::vector<std::string> wide_labels;
    Point wide_point = {1, 2, 3};
    for (int i = 0; i < 5000; ++i) {
        const std::string label = i == 0 ? "time" : std::string("v").append(std::to_string(i));
        wide_names += label + "\n";
        wide_labels.push_back(i == 0 ? "time(ZTP)" : label);
        // 20 characters a value: a point line of about 100,000 characters.
        wide_line += " 0.25000000000000000";
        wide_point.push_back(0.25f);
    }
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> labels;
        Point point;
        float time;
        const char* shown_time;
    };
    const Case cases[] = {
        {"a 1 MiB name line",
         "V 1 0\nvariables\n2\n" + long_name + "\ntime\n1\n1 2 3 4 5\n",
         {long_name, "time(ZTP)"},
         {1, 2, 3, 4, 5},
         5.0f,
         "5.000000"},
        {"5,000 variables on a 100,000-character point line",
         "V 1 0\nvariables\n5000\n" + wide_names + "1\n" + wide_line + "\n", wide_labels,
         wide_point, 0.25f, "0.250000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        sandbox.write_file("big_1.ztp", c.text);

        const ToolResult result = sandbox.run({"big_1.ztp"});

        const Bytes expected =
            ParticleFileBuilder().header(c.labels).block(1, c.time, {c.point}).bytes();
        expect_console(result, {"---\n" + input_line("big_1.ztp", "big__bin.ztp") +
                                    step_report(1, c.shown_time, 1) +
                                    byte_counts(static_cast<std::int64_t>(c.text.size()),
                                                static_cast<std::int64_t>(expected.size())),
                                "", 0});
        EXPECT_TRUE(same_bytes(expected, sandbox.read_file("big__bin.ztp")));
    }
}

TEST(GarbageInputTest, RefusedLeavingNoOutput) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) {
        garbage.push_back(static_cast<char>((i * 7919 + 13) % 256));
    }
    const std::string header = "VIDUVOZADIV 1 0\nvariables\n2\nTime\nu\n";
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"only whitespace", " \n\t\r\n\v\f  \n", kNotParticleFile},
        {"binary garbage", garbage, kNotParticleFile},
        {"a point count beyond 32 bits", header + "2147483648\n0 0 0 1 2\n",
         "Error: g_1.ztp:6: expected a point count, found \"2147483648\"\n"},
        {"a negative point count", header + "-1\n0 0 0 1 2\n",
         "Error: g_1.ztp:6: expected a point count, found \"-1\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        sandbox.write_file("g_1.ztp", c.text);

        const ToolResult result = sandbox.run({"g_1.ztp"});

        expect_console(result,
                       failed_with("---\n" + input_line("g_1.ztp", "g__bin.ztp"), c.message));
        expect_no_output_left(sandbox, "g_1.ztp");
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
