// Messages where a user looks: an input the system refuses is named with the
// system's reason, and a message that ends the run with status 1 on standard
// output is repeated on standard error when standard output goes elsewhere
// (a file, a pipe), in the encoding of standard error's own terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

const Names kThreadCounts = {"1", "4"};

TEST(FailureMessageTest, InputsTheSystemRefusesAreNamedWithTheReason) {
    struct Case {
        std::string what;
        Names arguments;
        std::string standard_output;
        std::string standard_error;
    };
    // The first input's step is 0, so that no later one goes down.
    const std::string first = two_paths_console("ex.ztp", "ex_bin.ztp", 0);
    const Case cases[] = {
        {"a missing first input",
         {"missing_010.ztp", "ex.ztp"},
         "---\n" + input_line("missing_010.ztp", "missing__bin.ztp"),
         "zuravavere: missing_010.ztp: No such file or directory\n"
         "riviro : input file open error\n"},
        {"a missing later input",
         {"ex.ztp", "missing_010.ztp"},
         first + input_line("missing_010.ztp", "ex_bin.ztp"),
         "zuravavere: missing_010.ztp: No such file or directory\n"
         "riviro : input file open error\n"},
        {"a directory",
         {"ex.ztp", "dir_5.ztp"},
         first + input_line("dir_5.ztp", "ex_bin.ztp"),
         "zuravavere: dir_5.ztp: Is a directory\nriviro : input file open error\n"},
        {"a name under a file",
         {"ex.ztp", "ex.ztp/x_3.ztp"},
         first + input_line("ex.ztp/x_3.ztp", "ex_bin.ztp"),
         "zuravavere: ex.ztp/x_3.ztp: Not a directory\nriviro : input file open error\n"},
        // It opens, and reading its first bytes (unmapped memory) fails.
        {"a file that cannot be read",
         {"ex.ztp", "/proc/self/mem"},
         first + input_line("/proc/self/mem", "ex_bin.ztp"),
         "zuravavere: /proc/self/mem: Input/output error\nriviro : input file read error\n"},
    };
    for (const Case& c : cases) {
        for (const std::string& threads : kThreadCounts) {
            SCOPED_TRACE(c.what + " at " + threads + " threads");
            Sandbox sandbox;
            sandbox.copy_fixture(kTwoPathsFixture, "ex.ztp");
            sandbox.write_file("dir_5.ztp/keep", "");

            const ToolResult result = sandbox.run(c.arguments, {"ZURAVAVERE_THREADS=" + threads});

            expect_console(result, {c.standard_output, c.standard_error, 255});
            if (c.arguments[0] == "ex.ztp") {
                EXPECT_TRUE(same_bytes(two_paths_output(0), sandbox.read_file("ex_bin.ztp")));
            } else {
                EXPECT_FALSE(sandbox.exists("missing__bin.ztp"));
            }
        }
    }
}

// The runs that end with status 1, each with the message that ends it.
struct FailedRun {
    std::string what;
    Names arguments;
    std::string console;  // standard output before the message
    std::string message;
};

std::vector<FailedRun> failed_runs() {
    return {
        {"not a particle file",
         {"e_1.ztp"},
         "---\n" + input_line("e_1.ztp", "e__bin.ztp"),
         kNotParticleFile},
        {"no time variable",
         {"notime_1.ztp"},
         "---\n" + input_line("notime_1.ztp", "notime__bin.ztp"),
         kNoTimeVariable},
        {"a data error after a block",
         {"ex.ztp", "bad_3.ztp"},
         two_paths_console("ex.ztp", "ex_bin.ztp", 0) + input_line("bad_3.ztp", "ex_bin.ztp"),
         "Error: bad_3.ztp:7: expected 5 numbers on a point line, found 3\n"},
        {"another variable count",
         {"ex.ztp", "three_5.ztp"},
         two_paths_console("ex.ztp", "ex_bin.ztp", 0) + input_line("three_5.ztp", "ex_bin.ztp"),
         "Error: three_5.ztp: has 3 variables, the first input has 2\n"},
        {"a broken name", {"a\x81.ztp"}, "", kBrokenKanji},
    };
}

void write_failing_inputs(Sandbox& sandbox) {
    sandbox.copy_fixture(kTwoPathsFixture, "ex.ztp");
    sandbox.write_file("e_1.ztp", "not a particle file\n");
    sandbox.write_file("notime_1.ztp", "VIDUVOZADIV 1 0\nv\n2\nT1ME\nu\n1\n0 0 0 1 2\n");
    sandbox.write_file("bad_3.ztp", "VIDUVOZADIV 1 0\nv\n2\nTime\nu\n1\n1 2 3\n");
    sandbox.write_file("three_5.ztp", "VIDUVOZADIV 1 0\nv\n3\nTime\nu\nv\n1\n0 0 0 1 2 3\n");
}

std::string shell_words(const Names& arguments) {
    std::string words = ZURAVAVERE_EXECUTABLE;
    for (const std::string& argument : arguments) {
        words += " '" + argument + "'";
    }
    return words;
}

TEST(FailureMessageTest, RepeatedOnStandardErrorWhenStandardOutputGoesElsewhere) {
    for (const FailedRun& run : failed_runs()) {
        for (const std::string& threads : kThreadCounts) {
            SCOPED_TRACE(run.what + " at " + threads + " threads");
            const Names environment = {"ZURAVAVERE_THREADS=" + threads};
            Sandbox sandbox;
            write_failing_inputs(sandbox);

            // Standard output a pipe of its own, then a file.
            const ToolResult piped = sandbox.run(run.arguments, environment);
            sandbox.remove_outputs();
            const ToolResult to_file = sandbox.run_program(
                "/bin/sh", {"-c", "exec " + shell_words(run.arguments) + " > console.txt"},
                environment);
            const Bytes console = sandbox.read_file("console.txt");
            // Both streams into one pipe, then into one file: said once.
            sandbox.remove_outputs();
            const ToolResult merged = sandbox.run(run.arguments, environment, Streams::merged);
            sandbox.remove_outputs();
            const ToolResult to_one_file = sandbox.run_program(
                "/bin/sh", {"-c", "exec " + shell_words(run.arguments) + " > both.txt 2>&1"},
                environment);

            expect_console(piped, {run.console + run.message, run.message, 1});
            expect_console(to_file, {"", run.message, 1});
            EXPECT_TRUE(same_bytes(to_bytes(run.console + run.message), console));
            expect_console(merged, {run.console + run.message, "", 1});
            expect_console(to_one_file, {"", "", 1});
            EXPECT_TRUE(
                same_bytes(to_bytes(run.console + run.message), sandbox.read_file("both.txt")));
        }
    }
}

// script(1), from util-linux, gives standard output or standard error a terminal.
constexpr const char* kScript = "/usr/bin/script";

TEST(FailureMessageTest, TerminalsGetTheMessageOnceInTheirEncoding) {
    if (::access(kScript, X_OK) != 0) {
        GTEST_SKIP() << kScript << " is missing: no pseudo-terminal to run on";
    }
    const std::string utf8_broken_name =
        "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x89\xE3\x81\x8C\xE4"
        "\xB8\x8D\xE6\xAD\xA3\xE3\x81\xA7\xE3\x81\x82\xE3\x82\x8B\n";
    for (const FailedRun& run : failed_runs()) {
        for (const std::string& threads : kThreadCounts) {
            SCOPED_TRACE(run.what + " at " + threads + " threads");
            // Shift-JIS on the terminal of standard output, UTF-8 on that of
            // standard error.
            const Names shift_jis = {"ZURAVAVERE_THREADS=" + threads};
            const Names utf8 = {"ZURAVAVERE_THREADS=" + threads, "LANG=C.UTF-8"};
            const bool broken_name = run.message == kBrokenKanji;
            Sandbox sandbox;
            write_failing_inputs(sandbox);

            // Standard output on the terminal, standard error in a file: the
            // terminal shows the message, which is not repeated.
            const ToolResult output_on_terminal = sandbox.run_program(
                kScript, {"-qec", shell_words(run.arguments) + " 2> errors.txt", "/dev/null"},
                shift_jis);
            const Bytes errors = sandbox.read_file("errors.txt");
            // Standard output in a file, standard error on the terminal: the
            // repeat there in the terminal's encoding, the file in Shift-JIS.
            sandbox.remove_outputs();
            const ToolResult error_on_terminal = sandbox.run_program(
                kScript, {"-qec", shell_words(run.arguments) + " > console.txt", "/dev/null"},
                utf8);

            const std::string shown = broken_name ? utf8_broken_name : run.message;
            expect_console(output_on_terminal, {with_crlf(run.console + run.message), "", 1});
            EXPECT_TRUE(same_bytes({}, errors)) << "standard error in a file";
            expect_console(error_on_terminal, {with_crlf(shown), "", 1});
            EXPECT_TRUE(
                same_bytes(to_bytes(run.console + run.message), sandbox.read_file("console.txt")));
        }
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
