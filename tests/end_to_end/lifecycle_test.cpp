// How a run ends when it is stopped or cannot have its output: a stop
// signal, a file-size limit, a first input that fails, a second run on the
// same output, an output that turns up among the later inputs. Each leaves
// whole blocks only, and an earlier output as it was when nothing of this
// run reached it. Every case runs at one thread and at several.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"
#include "running_tool.h"
#include "stop_signals_list.h"

namespace zuravavere::end_to_end {
namespace {

const std::vector<std::string> kThreadCounts = {"1", "3"};

std::vector<std::string> threads_environment(const std::string& threads) {
    return {"ZURAVAVERE_THREADS=" + threads};
}

// Paths of 1,000 points each, more than 4 MiB of point lines in all: far
// more than the output buffer, so the block has reached the file well
// before the input ends.
constexpr int kLongPaths = 310;
constexpr int kLongPathPoints = 1000;
std::string long_paths() {
    std::string path = std::to_string(kLongPathPoints) + "\n";
    for (int i = 0; i < kLongPathPoints; ++i) {
        path += "0.5 1 2 0.5 3\n";
    }
    std::string text;
    for (int i = 0; i < kLongPaths; ++i) {
        text += path;
    }
    return text;
}

std::string block_lines(const std::string& dump_text) {
    std::string lines;
    std::size_t at = 0;
    while ((at = dump_text.find("\nblock ", at)) != std::string::npos) {
        ++at;
        lines += dump_text.substr(at, dump_text.find('\n', at) - at + 1);
    }
    return lines;
}

// The second input, a FIFO, has sent more than 4 MiB of its one block and
// not its end when the signal comes. At its default the signal cuts the
// output back to the first block and ends the run by itself; ignored on
// entry it stays ignored, and the run completes once the FIFO is closed.
TEST(StopSignalTest, CutsBackToWholeBlocksOrStaysIgnored) {
    const std::string paths = long_paths();
    const std::string fed = kSmallHeader + paths;
    const std::int32_t points = kLongPaths * kLongPathPoints;
    const std::int64_t second_block_end = kSmallFirstBlockEnd + 12 + std::int64_t{points} * 24;
    for (const StopSignal& stop : kStopSignals) {
        for (const bool ignored : {false, true}) {
            for (const std::string& threads : kThreadCounts) {
                SCOPED_TRACE(std::string(stop.name) + (ignored ? " ignored" : "") + ", threads " +
                             threads);
                Sandbox sandbox;
                sandbox.write_file("s_1.ztp", kSmallInput);
                FifoFeeder fifo((sandbox.folder() / "s_2.ztp").string());
                RunningTool tool(sandbox, {"s_1.ztp", "s_2.ztp"}, threads_environment(threads),
                                 {.ignored_signal = ignored ? stop.number : 0});
                ASSERT_TRUE(fifo.open());
                ASSERT_TRUE(fifo.write(fed));
                ASSERT_TRUE(wait_for_size_above((sandbox.folder() / "s__bin.ztp").string(),
                                                kSmallFirstBlockEnd));

                tool.send(stop.number);
                if (ignored) {
                    fifo.close();
                }
                const ToolResult result = tool.wait();

                const std::string started = "---\n" +
                                            small_report("s_1.ztp", "s__bin.ztp", 1, 316) +
                                            input_line("s_2.ztp", "s__bin.ztp");
                const ToolResult dump = sandbox.run_dump({"s__bin.ztp"});
                EXPECT_EQ(dump.exit_status, 0) << dump.standard_error;
                if (ignored) {
                    expect_console(result, {started + step_report(2, "0.500000", points) +
                                                byte_counts(static_cast<std::int64_t>(fed.size()),
                                                            second_block_end),
                                            "", 0});
                    EXPECT_EQ(block_lines(dump.standard_output),
                              "block 0  step 1  TIME 2  particles 2\n"
                              "block 1  step 2  TIME 0.5  particles " +
                                  std::to_string(points) + "\n");
                } else {
                    expect_console(result, {started, "", 256 + stop.number});
                    EXPECT_TRUE(same_bytes(small_output({1}), sandbox.read_file("s__bin.ztp")));
                    EXPECT_EQ(block_lines(dump.standard_output),
                              "block 0  step 1  TIME 2  particles 2\n");
                }
            }
        }
    }
}

// A first input that fails. Until its block reaches the file, an earlier
// output stays byte for byte and a created one is removed; once part of the
// block has reached it, an earlier output is left empty.
TEST(FirstInputFailureTest, EarlierOutputKeptOrEmptiedCreatedOneRemoved) {
    std::string reaching = kSmallHeader + "70000\n";
    for (int i = 0; i < 70000; ++i) {
        reaching += "0.5 1 2 0.5 3\n";
    }
    reaching.resize(reaching.size() - 3);  // the last point loses its last number
    reaching += "\n";
    struct Case {
        const char* what;
        std::string text;  // of f_1.ztp; none when empty: the input is missing
        std::string console;
        int status;
        bool reached;  // part of the block reached the file
    };
    const Case cases[] = {
        {"a missing first input", "", "", 255, false},
        {"not a particle file", "garbage\n", kNotParticleFile, 1, false},
        {"a data error in its only path", kSmallHeader + "2\n0 0 0 1 2\n1 2 3\n",
         "Error: f_1.ztp:8: expected 5 numbers on a point line, found 3\n", 1, false},
        {"a data error after 1 MiB of records", reaching,
         "Error: f_1.ztp:70006: expected 5 numbers on a point line, found 4\n", 1, true},
    };
    const Bytes earlier = small_output({7});
    for (const Case& c : cases) {
        for (const bool existed : {false, true}) {
            for (const std::string& threads : kThreadCounts) {
                SCOPED_TRACE(std::string(c.what) + (existed ? ", output existed" : "") +
                             ", threads " + threads);
                Sandbox sandbox;
                if (!c.text.empty()) {
                    sandbox.write_file("f_1.ztp", c.text);
                }
                if (existed) {
                    sandbox.write_file("f__bin.ztp", std::string(earlier.begin(), earlier.end()));
                }

                const ToolResult result = sandbox.run({"f_1.ztp"}, threads_environment(threads));

                const std::string started = "---\n" + input_line("f_1.ztp", "f__bin.ztp");
                expect_console(result, c.status == 255
                                           ? Console{started,
                                                     "zuravavere: f_1.ztp: No such file or "
                                                     "directory\nriviro : input file open error\n",
                                                     255}
                                           : failed_with(started, c.console));
                if (!existed) {
                    EXPECT_FALSE(sandbox.exists("f__bin.ztp"));
                } else {
                    EXPECT_TRUE(
                        same_bytes(c.reached ? Bytes{} : earlier, sandbox.read_file("f__bin.ztp")));
                }
            }
        }
    }
}

// A second run on an output that a first run is writing is refused before
// it touches the file, and the first run completes as if alone.
TEST(OneWriterTest, SecondRunOnTheSameOutputIsRefused) {
    for (const std::string& threads : kThreadCounts) {
        SCOPED_TRACE("threads " + threads);
        Sandbox sandbox;
        sandbox.write_file("t_1.ztp", kSmallInput);
        FifoFeeder fifo((sandbox.folder() / "t_2.ztp").string());
        RunningTool first(sandbox, {"t_1.ztp", "t_2.ztp"}, threads_environment(threads));
        // The first block is written; the run waits for the FIFO.
        ASSERT_TRUE(wait_for_size_above((sandbox.folder() / "t__bin.ztp").string(),
                                        kSmallFirstBlockEnd - 1));

        const ToolResult second = sandbox.run({"t_1.ztp"}, threads_environment(threads));

        expect_console(second, {"---\n" + input_line("t_1.ztp", "t__bin.ztp"),
                                "zuravavere: t__bin.ztp: another run is writing this file\n"
                                "riviro : output file open error\n",
                                255});
        EXPECT_TRUE(same_bytes(small_output({1}), sandbox.read_file("t__bin.ztp")));

        ASSERT_TRUE(fifo.open());
        ASSERT_TRUE(fifo.write(kSmallInput));
        fifo.close();
        expect_console(first.wait(), {"---\n" + small_report("t_1.ztp", "t__bin.ztp", 1, 316) +
                                          small_report("t_2.ztp", "t__bin.ztp", 2, 376),
                                      "", 0});
        EXPECT_TRUE(same_bytes(small_output({1, 2}), sandbox.read_file("t__bin.ztp")));
    }
}

// An output that did not exist before the run, named again among the later
// inputs: refused at that input's turn, with nothing read from it, the same
// at every thread count.
TEST(OutputAsLaterInputTest, RefusedAtItsTurn) {
    struct Case {
        const char* what;
        std::string input;
        bool symbolic_link;  // the input is a link made before the output exists
    };
    const Case cases[] = {
        {"another spelling of the name", "./o__bin.ztp", false},
        {"a symbolic link to the output to be", "l_2.ztp", true},
    };
    for (const Case& c : cases) {
        for (const std::string& threads : kThreadCounts) {
            SCOPED_TRACE(std::string(c.what) + ", threads " + threads);
            Sandbox sandbox;
            sandbox.write_file("o_1.ztp", kSmallInput);
            sandbox.write_file("o_3.ztp", kSmallInput);
            if (c.symbolic_link) {
                std::filesystem::create_symlink("o__bin.ztp", sandbox.folder() / c.input);
            }

            const ToolResult result = sandbox.run({"o_1.ztp", c.input, "o_3.ztp"},
                                                  threads_environment(threads), Streams::merged);

            EXPECT_EQ(result.standard_output, "---\n" +
                                                  small_report("o_1.ztp", "o__bin.ztp", 1, 316) +
                                                  input_line(c.input, "o__bin.ztp") +
                                                  "riviro : output file is also an input\n");
            EXPECT_EQ(result.exit_status, 255);
            EXPECT_TRUE(same_bytes(small_output({1}), sandbox.read_file("o__bin.ztp")));
        }
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
