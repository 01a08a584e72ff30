// What a stopped or limited zuravavere-dump leaves of the files it writes:
// every file it finished, and nothing of the one it was writing (its hidden
// temporary .NAME.tmp-PID is removed). A stop signal at its default ends the
// dump by that signal; one ignored on entry stays ignored. A write beyond the
// file-size limit is reported as on a full disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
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

constexpr bool kDumpDraws = ZURAVAVERE_DUMP_DRAWS;

// Three blocks, the middle one of 2,000 particles: its files take several
// writes.
std::string three_blocks() {
    std::vector<std::vector<float>> many;
    for (int i = 0; i < 2000; ++i) {
        const auto f = static_cast<float>(i);
        many.push_back({f, f / 2, 1.0f, f * 3});
    }
    ParticleFileBuilder file;
    file.header({"u"});
    file.block(10, 0.5f, {{1.0f, 2.0f, 3.0f, 4.0f}});
    file.block(20, 1.0f, many);
    file.block(30, 1.5f, {{5.0f, 6.0f, 7.0f, 8.0f}});
    return file.text();
}

// Each mode that writes files, held after its first write into block 1's.
struct WritingMode {
    Names arguments;
    const char* held_in;  // what the path of the file being written holds
    Names finished;       // the files done when it is held
    Names all;            // every file of a whole run
    bool draws;
    // What the path of a file written alongside holds (the collection, whose
    // entries go out with the blocks' files), or nothing.
    const char* alongside = nullptr;
};

const WritingMode kWritingModes[] = {
    {{"run__bin.ztp", "--vtk", "out"},
     "/out/.run__0001.vtp.tmp-",
     {"out/run__0000.vtp"},
     {"out/run_.pvd", "out/run__0000.vtp", "out/run__0001.vtp", "out/run__0002.vtp"},
     false,
     "/out/.run_.pvd.tmp-"},
    {{"run__bin.ztp", "--plot", "all", "frames"},
     "/frames/.run__0001.png.tmp-",
     {"frames/run__0000.png"},
     {"frames/run__0000.png", "frames/run__0001.png", "frames/run__0002.png"},
     true},
    {{"run__bin.ztp", "--plot", "1", "one.svg"}, "/.one.svg.tmp-", {}, {"one.svg"}, true},
};

// NAMES and the input, sorted as Sandbox::files() lists them.
Names with_input(Names names) {
    names.push_back("run__bin.ztp");
    std::sort(names.begin(), names.end());
    return names;
}

// The dump is held in the middle of a file when the signal comes. At its
// default the signal removes that file's temporary and ends the dump by
// itself, the files it finished staying; ignored, the run completes.
TEST(DumpStopSignalTest, RemovesTheFileBeingWrittenOrStaysIgnored) {
    const std::string file = three_blocks();
    for (const WritingMode& mode : kWritingModes) {
        if (mode.draws && !kDumpDraws) {
            continue;
        }
        for (const StopSignal& stop : kStopSignals) {
            for (const bool ignored : {false, true}) {
                SCOPED_TRACE(::testing::PrintToString(mode.arguments) + ", " + stop.name +
                             (ignored ? " ignored" : ""));
                Sandbox sandbox;
                sandbox.write_file("run__bin.ztp", file);
                FifoFeeder hold((sandbox.folder() / "hold").string());
                RunningTool dump(sandbox, mode.arguments,
                                 {std::string("ZURAVAVERE_TEST_HOLD_IN=") + mode.held_in,
                                  "ZURAVAVERE_TEST_HOLD_FIFO=hold"},
                                 {.ignored_signal = ignored ? stop.number : 0,
                                  .program = ZURAVAVERE_HELD_DUMP,
                                  .name = "zuravavere-dump"});
                ASSERT_TRUE(hold.open());

                // Held: the finished files and, hidden, the one being written
                // (and the one written alongside).
                Names held = with_input(mode.finished);
                const Names present = sandbox.files();
                const std::size_t hidden = mode.alongside ? 2 : 1;
                ASSERT_EQ(present.size(), held.size() + hidden)
                    << ::testing::PrintToString(present);
                for (const std::string& name : present) {
                    if (name.find(mode.held_in + 1) != std::string::npos) {
                        struct stat status {};
                        ASSERT_EQ(::stat((sandbox.folder() / name).c_str(), &status), 0);
                        EXPECT_GT(status.st_size, 0);
                        held.push_back(name);
                    } else if (mode.alongside &&
                               name.find(mode.alongside + 1) != std::string::npos) {
                        held.push_back(name);
                    }
                }
                std::sort(held.begin(), held.end());
                ASSERT_EQ(present, held);

                dump.send(stop.number);
                if (ignored) {
                    hold.close();
                }
                const ToolResult result = dump.wait();

                if (ignored) {
                    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
                    EXPECT_EQ(sandbox.files(), with_input(mode.all));
                } else {
                    expect_console(result, {"", "", 256 + stop.number});
                    EXPECT_EQ(sandbox.files(), with_input(mode.finished));
                }
            }
        }
    }
}

// SIGXFSZ at its default, as a batch system leaves it: the dump ignores it,
// so the write fails and is reported as on a full disk; nothing is left of
// the file, the files before it stay.
TEST(DumpFileSizeLimitTest, WriteBeyondTheLimitIsReportedAndLeavesNothingOfTheFile) {
    struct Case {
        Names arguments;
        std::string message;
        Names left;
        bool draws;
    };
    const Case cases[] = {
        {{"run__bin.ztp", "--vtk", "out"},
         "out/run__0001.vtp: cannot write: File too large",
         {"out/run__0000.vtp"},
         false},
        {{"run__bin.ztp", "--plot", "1", "one.png"},
         "one.png: cannot write: File too large",
         {},
         true},
    };
    for (const Case& c : cases) {
        if (c.draws && !kDumpDraws) {
            continue;
        }
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        Sandbox sandbox;
        sandbox.write_file("run__bin.ztp", three_blocks());
        // Block 0's file fits; block 1's .vtp (40 kB) and any picture do not.
        sandbox.limit_file_size(4096);

        expect_console(sandbox.run_dump(c.arguments),
                       {"", "zuravavere-dump: " + c.message + "\n", 1});
        EXPECT_EQ(sandbox.files(), with_input(c.left));
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
