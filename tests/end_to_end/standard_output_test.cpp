// A standard output that fails (its reader gone, a full device) never stops
// or changes the conversion: the output file, standard error and the status
// are those of a run whose console works, and a failure other than a closed
// pipe is said on standard error at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

TEST(StandardOutputTest, FailingConsoleLeavesTheRunAsItWas) {
    // Enough inputs in debug mode that the console is written out in several
    // pieces during the run, not only at its end.
    Names series;
    for (int step = 10; step < 40; ++step) {
        series.push_back("ex_" + std::to_string(step) + ".ztp");
    }
    Names with_debug = series;
    with_debug.insert(with_debug.begin(), "-v");
    Names failing_later = series;
    failing_later.insert(failing_later.begin() + 3, "bad_1.ztp");
    struct Case {
        std::string what;
        Names arguments;
    };
    const Case cases[] = {
        {"a long conversion", with_debug},
        {"the usage text", {"-h"}},
        {"getopt's error", {"-x"}},
        {"a data error after three blocks", failing_later},
        {"a missing input after the blocks",
         [&] {
             Names names = series;
             names.push_back("missing_010.ztp");
             return names;
         }()},
        {"a broken name", {"a\x81.ztp"}},
    };
    const std::string full_message = "zuravavere: standard output: No space left on device\n";
    for (const Case& c : cases) {
        for (const std::string threads : {"1", "4"}) {
            SCOPED_TRACE(c.what + " at " + threads + " threads");
            const Names environment = {"ZURAVAVERE_THREADS=" + threads};
            Sandbox sandbox;
            for (const std::string& name : series) {
                sandbox.copy_fixture(kTwoPathsFixture, name);
            }
            sandbox.write_file("bad_1.ztp", "VIDUVOZADIV 1 0\nv\n2\nTime\nu\n1\n1 2 3\n");

            const ToolResult working = sandbox.run(c.arguments, environment);
            const std::vector<std::string> files = sandbox.files();
            const Bytes output =
                sandbox.exists("ex__bin.ztp") ? sandbox.read_file("ex__bin.ztp") : Bytes{};
            sandbox.remove_outputs();
            const ToolResult closed =
                sandbox.run(c.arguments, environment, Streams::output_pipe_closed);
            const Bytes closed_output =
                sandbox.exists("ex__bin.ztp") ? sandbox.read_file("ex__bin.ztp") : Bytes{};
            sandbox.remove_outputs();
            const ToolResult full =
                sandbox.run(c.arguments, environment, Streams::output_device_full);

            ASSERT_NE(working.standard_output, "");
            expect_console(closed, {"", working.standard_error, working.exit_status});
            expect_console(full, {"", working.standard_error + full_message, working.exit_status});
            EXPECT_EQ(sandbox.files(), files);
            EXPECT_TRUE(same_bytes(output, closed_output)) << "with the pipe closed";
            if (sandbox.exists("ex__bin.ztp")) {
                EXPECT_TRUE(same_bytes(output, sandbox.read_file("ex__bin.ztp")))
                    << "with /dev/full";
            }
        }
    }
}

// Standard output closed (>&-), or both console streams: the next file the
// run opens must not take their place, or the report and the warnings would
// be written into an input or the output. Inputs out of step order, so that
// a warning is written in the middle of the run.
TEST(StandardOutputTest, ClosedConsoleDescriptorsLeaveTheOutputAlone) {
    const Names names = {"ex_11.ztp", "ex_10.ztp"};
    for (const std::string threads : {"1", "3"}) {
        SCOPED_TRACE("at " + threads + " threads");
        const Names environment = {"ZURAVAVERE_THREADS=" + threads};
        Sandbox sandbox;
        for (const std::string& name : names) {
            sandbox.copy_fixture(kTwoPathsFixture, name);
        }
        const std::string warning =
            step_order_warning("ex_10.ztp (step 10) comes after ex_11.ztp (step 11)");

        const ToolResult output_closed = sandbox.run(names, environment, Streams::output_closed);
        const Bytes first_output = sandbox.read_file("ex__bin.ztp");
        sandbox.remove_outputs();
        const ToolResult console_closed = sandbox.run(names, environment, Streams::console_closed);

        expect_console(output_closed,
                       {"", warning + "zuravavere: standard output: Bad file descriptor\n", 0});
        EXPECT_EQ(console_closed.exit_status, 0);
        EXPECT_TRUE(same_bytes(two_paths_output({11, 10}), first_output)) << "with >&-";
        EXPECT_TRUE(same_bytes(two_paths_output({11, 10}), sandbox.read_file("ex__bin.ztp")))
            << "with >&- 2>&-";
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
