// An append run that is stopped or cannot write: OUT is cut back to its
// whole blocks and never below what it held when the run started; and an
// append run and a converter run on one file exclude each other.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"
#include "running_tool.h"
#include "stop_signals_list.h"

namespace zuravavere::end_to_end {
namespace {

using Names = std::vector<std::string>;

const Names kThreadCounts = {"1", "3"};

Names threads(const std::string& count) {
    return {"ZURAVAVERE_THREADS=" + count};
}

// More than 4 MiB of point lines: the block has reached OUT well before the
// input ends.
std::string long_paths() {
    std::string path = "1000\n";
    for (int i = 0; i < 1000; ++i) {
        path += "0.5 1 2 0.5 3\n";
    }
    std::string text;
    for (int i = 0; i < 310; ++i) {
        text += path;
    }
    return text;
}

const StartOptions kAppend = {.program = ZURAVAVERE_APPEND_EXECUTABLE, .name = "zuravavere-append"};

// Stopped in the middle of a block it converts from a FIFO: OUT holds what
// it held, byte for byte, plus the block appended before.
TEST(AppendStopTest, SignalMidBlockLeavesWhatOutHeld) {
    const std::string fed = kSmallHeader + long_paths();
    for (const StopSignal& stop : kStopSignals) {
        for (const std::string& count : kThreadCounts) {
            SCOPED_TRACE(std::string(stop.name) + ", threads " + count);
            Sandbox sandbox;
            sandbox.write_file("s_1.ztp", kSmallInput);
            sandbox.write_file("s_2.ztp", kSmallInput);
            ASSERT_EQ(sandbox.run({"s_1.ztp"}).exit_status, 0);
            FifoFeeder fifo((sandbox.folder() / "s_3.ztp").string());
            RunningTool tool(sandbox, {"s__bin.ztp", "s_2.ztp", "s_3.ztp"}, threads(count),
                             kAppend);
            ASSERT_TRUE(fifo.open());
            ASSERT_TRUE(fifo.write(fed));
            ASSERT_TRUE(wait_for_size_above((sandbox.folder() / "s__bin.ztp").string(),
                                            kSmallFirstBlockEnd + 60 + 1000));
            tool.send(stop.number);
            const ToolResult result = tool.wait();

            expect_console(result,
                           {"appended s_2.ztp: step 2, 2 particles\n", "", 256 + stop.number});
            EXPECT_TRUE(same_bytes(small_output({1, 2}), sandbox.read_file("s__bin.ztp")));
        }
    }
}

// Stopped before any block of its own is whole: OUT is as it was, not
// emptied as a converter run would leave an output it replaces.
TEST(AppendStopTest, SignalInTheFirstBlockKeepsOutWhole) {
    Sandbox sandbox;
    sandbox.write_file("t_1.ztp", kSmallInput);
    ASSERT_EQ(sandbox.run({"t_1.ztp"}).exit_status, 0);
    const Bytes held = sandbox.read_file("t__bin.ztp");
    FifoFeeder fifo((sandbox.folder() / "t_2.ztp").string());
    RunningTool tool(sandbox, {"t__bin.ztp", "t_2.ztp"}, threads("3"), kAppend);
    ASSERT_TRUE(fifo.open());
    ASSERT_TRUE(fifo.write(kSmallHeader + long_paths()));
    ASSERT_TRUE(wait_for_size_above((sandbox.folder() / "t__bin.ztp").string(),
                                    static_cast<std::int64_t>(held.size()) + 1000));
    tool.send(SIGTERM);
    expect_console(tool.wait(), {"", "", 256 + SIGTERM});
    EXPECT_TRUE(same_bytes(held, sandbox.read_file("t__bin.ztp")));
}

// The file-size limit (SIGXFSZ at its default, as a batch system leaves it)
// reached by a converted block and by a copied one: the write fails, the
// run says so, and OUT keeps the whole blocks, what it held first included.
TEST(AppendStopTest, FileSizeLimitCutsBackToWholeBlocks) {
    for (const std::string& count : kThreadCounts) {
        SCOPED_TRACE("threads " + count);
        Sandbox sandbox;
        for (const char* name : {"w_1.ztp", "w_2.ztp", "w_3.ztp", "w_4.ztp", "p/w_3.ztp"}) {
            sandbox.write_file(name, kSmallInput);
        }
        ASSERT_EQ(sandbox.run({"w_1.ztp"}).exit_status, 0);
        ASSERT_EQ(sandbox.run({"p/w_3.ztp"}).exit_status, 0);
        // Header and two blocks fit; the third does not.
        sandbox.limit_file_size(400);

        expect_console(
            sandbox.run_append({"w__bin.ztp", "w_2.ztp", "w_3.ztp", "w_4.ztp"}, threads(count)),
            {"appended w_2.ztp: step 2, 2 particles\n",
             "zuravavere-append: w__bin.ztp: cannot write: File too large\n", 1});
        EXPECT_TRUE(same_bytes(small_output({1, 2}), sandbox.read_file("w__bin.ztp")));

        expect_console(sandbox.run_append({"w__bin.ztp", "p/w__bin.ztp"}, threads(count)),
                       {"", "zuravavere-append: w__bin.ztp: cannot write: File too large\n", 1});
        EXPECT_TRUE(same_bytes(small_output({1, 2}), sandbox.read_file("w__bin.ztp")));
    }
}

// OUT that is a device: a full disk behind it cannot be added to in place,
// and nothing is written.
TEST(AppendStopTest, OutThatIsNoRegularFileIsRefused) {
    Sandbox sandbox;
    sandbox.write_file("f_1.ztp", kSmallInput);
    expect_console(
        sandbox.run_append({"/dev/full", "f_1.ztp"}),
        {"", "zuravavere-append: /dev/full: is not a regular file that can be read\n", 1});
}

// A converter run that is writing a file keeps an append run off it, as OUT
// and as an input; an append run writing OUT keeps the converter off.
TEST(AppendStopTest, AppendAndConverterExcludeEachOther) {
    for (const std::string& count : kThreadCounts) {
        SCOPED_TRACE("threads " + count);
        Sandbox sandbox;
        sandbox.write_file("u_1.ztp", kSmallInput);
        sandbox.write_file("u_3.ztp", kSmallInput);
        {
            FifoFeeder fifo((sandbox.folder() / "u_2.ztp").string());
            RunningTool converter(sandbox, {"u_1.ztp", "u_2.ztp"}, threads(count));
            ASSERT_TRUE(wait_for_size_above((sandbox.folder() / "u__bin.ztp").string(),
                                            kSmallFirstBlockEnd - 1));

            expect_console(
                sandbox.run_append({"u__bin.ztp", "u_3.ztp"}, threads(count)),
                {"", "zuravavere-append: u__bin.ztp: another run is writing this file\n", 1});
            expect_console(
                sandbox.run_append({"v__bin.ztp", "u__bin.ztp"}, threads(count)),
                {"", "zuravavere-append: u__bin.ztp: another run is writing this file\n", 1});
            EXPECT_FALSE(sandbox.exists("v__bin.ztp"));
            ASSERT_TRUE(fifo.open());
            ASSERT_TRUE(fifo.write(kSmallInput));
            fifo.close();
            EXPECT_EQ(converter.wait().exit_status, 0);
        }
        EXPECT_TRUE(same_bytes(small_output({1, 2}), sandbox.read_file("u__bin.ztp")));
        {
            FifoFeeder fifo((sandbox.folder() / "u_4.ztp").string());
            RunningTool append(sandbox, {"u__bin.ztp", "u_3.ztp", "u_4.ztp"}, threads(count),
                               kAppend);
            ASSERT_TRUE(wait_for_size_above((sandbox.folder() / "u__bin.ztp").string(),
                                            kSmallFirstBlockEnd + 119));

            expect_console(sandbox.run({"u_1.ztp"}, threads(count)),
                           {"---\n" + input_line("u_1.ztp", "u__bin.ztp"),
                            "zuravavere: u__bin.ztp: another run is writing this file\n"
                            "riviro : output file open error\n",
                            255});
            ASSERT_TRUE(fifo.open());
            ASSERT_TRUE(fifo.write(kSmallInput));
            fifo.close();
            EXPECT_EQ(append.wait().exit_status, 0);
        }
        EXPECT_TRUE(same_bytes(small_output({1, 2, 3, 4}), sandbox.read_file("u__bin.ztp")));
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
