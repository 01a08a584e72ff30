// What only a terminal sees: the progress line on standard error and the
// Japanese report lines in UTF-8. Files and pipes keep the exact bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

// Runs COMMAND (a shell command line) on a pseudo-terminal: what the
// terminal shows comes back as standard output.
constexpr const char* kScript = "/usr/bin/script";

// COMMAND reaches a shell through -c, so a redirection inside it works and takes that stream off
// the terminal. -e makes script return the command's own exit status, -q silences its start and
// end messages, and /dev/null takes the transcript that would otherwise be a file in the sandbox.
// Both console streams of the command arrive merged in standard_output.
ToolResult run_on_terminal(Sandbox& sandbox, const std::string& command,
                           const std::vector<std::string>& environment = {}) {
    return sandbox.run_program(kScript, {"-qec", command, "/dev/null"}, environment);
}

// script(1), from util-linux, gives a command a pseudo-terminal.
class TerminalTest : public ::testing::Test {
  protected:
    // A skip in SetUp keeps the test body from running, so a machine without script reports
    // skipped tests, not failed ones.
    void SetUp() override {
        if (::access(kScript, X_OK) != 0) {
            GTEST_SKIP() << kScript << " is missing: no pseudo-terminal to run on";
        }
    }
};

// Four bytes: back to column 0, then the terminal sequence that clears to the end of the line.
const std::string kErase = "\r\x1B[K";

TEST_F(TerminalTest, LargeInputShowsAProgressLineOnTheTerminalOnly) {
    Sandbox sandbox;
    // About 70 MB: over the 64 MiB from which the progress line is shown.
    const ToolResult generated =
        sandbox.run_program(ZURAVAVERE_GENERATOR, {"450000", "8", "big_1.ztp"});
    ASSERT_EQ(generated.exit_status, 0);

    // The shell sends only standard output to console.txt, so whatever the terminal shows was
    // written to standard error.
    const ToolResult on_terminal =
        run_on_terminal(sandbox, std::string(ZURAVAVERE_EXECUTABLE) + " big_1.ztp > console.txt");
    const Bytes terminal_output = sandbox.read_file("big__bin.ztp");
    // The first output is in memory by now. Left in place, it would make the next run warn that it
    // replaces it, and standard error is expected to be empty below.
    sandbox.remove_outputs();
    const ToolResult to_files = sandbox.run({"big_1.ztp"});

    EXPECT_EQ(on_terminal.exit_status, 0);
    EXPECT_EQ(to_files.exit_status, 0);
    // Every draw starts by erasing the line; the last thing shown erases it.
    const std::string& shown = on_terminal.standard_output;
    // rfind with position 0 can match only at the start, so this is a prefix test: the first draw
    // must be at 0.0%.
    ASSERT_EQ(shown.rfind(kErase + "big_1.ztp:   0.0%", 0), 0u) << shown;
    ASSERT_GE(shown.size(), kErase.size());
    EXPECT_EQ(shown.substr(shown.size() - kErase.size()), kErase) << shown;
    // Cuts the text into draws, each from one erase sequence up to the next. The last has no
    // successor, so substr takes the rest, which is the bare erase; in any other draw the file
    // name must begin at offset 4, right behind the sequence.
    for (std::size_t at = shown.find(kErase); at != std::string::npos;
         at = shown.find(kErase, at + 1)) {
        const std::size_t next = shown.find(kErase, at + 1);
        const std::string draw = shown.substr(at, next == std::string::npos ? next : next - at);
        EXPECT_TRUE(draw == kErase || (draw.find("big_1.ztp: ") == kErase.size() &&
                                       draw.find(" MB/s") != std::string::npos))
            << "not a progress line: " << draw;
    }
    // Nothing of it reaches standard output or a file.
    EXPECT_EQ(to_files.standard_error, "");
    EXPECT_TRUE(same_bytes(to_bytes(to_files.standard_output), sandbox.read_file("console.txt")));
    EXPECT_TRUE(same_bytes(terminal_output, sandbox.read_file("big__bin.ztp")));

    // zuravavere-append draws the same line there, and its own line goes to
    // standard output alone.
    const ToolResult appended =
        run_on_terminal(sandbox, std::string(ZURAVAVERE_APPEND_EXECUTABLE) +
                                     " new__bin.ztp big_1.ztp > appended.txt");
    EXPECT_EQ(appended.exit_status, 0);
    ASSERT_EQ(appended.standard_output.rfind(kErase + "big_1.ztp:   0.0%", 0), 0u)
        << appended.standard_output;
    EXPECT_EQ(appended.standard_output.substr(appended.standard_output.size() - kErase.size()),
              kErase);
    EXPECT_TRUE(same_bytes(to_bytes("appended big_1.ztp: step 1, 450000 particles\n"),
                           sandbox.read_file("appended.txt")));
    // Appending the one block to a new file must give the same bytes as converting it alone.
    EXPECT_TRUE(same_bytes(terminal_output, sandbox.read_file("new__bin.ztp")));
}

TEST_F(TerminalTest, SmallInputsShowNoProgressLine) {
    Sandbox sandbox;
    sandbox.copy_fixture(kTwoPathsFixture, "ex_12.ztp");

    const ToolResult result =
        run_on_terminal(sandbox, std::string(ZURAVAVERE_EXECUTABLE) + " ex_12.ztp > console.txt");

    // With standard output in console.txt, an empty terminal rules out warnings as well as a
    // progress line.
    expect_console(result, {"", "", 0});
}

TEST_F(TerminalTest, JapaneseLinesFollowTheTerminalsLocale) {
    // The counts are the same in both forms; only the bytes of the text behind them depend on the
    // locale.
    const std::string sjis_lines = byte_counts(kTwoPathsInputSize, kTwoPathsOutputSize);
    const std::string utf8_lines =
        std::to_string(kTwoPathsInputSize) +
        " \xE3\x83\x90\xE3\x82\xA4\xE3\x83\x88\xE8\xAA\xAD\xE3\x81\xBF\xE3\x81\xBE\xE3\x81\x97\xE3"
        "\x81\x9F\n" +
        std::to_string(kTwoPathsOutputSize) +
        " \xE3\x83\x90\xE3\x82\xA4\xE3\x83\x88\xE6\x9B\xB8\xE3\x81\x8D\xE8\xBE\xBC\xE3\x81\xBF\xE3"
        "\x81\xBE\xE3\x81\x97\xE3\x81\x9F\n";
    const std::string before =
        "---\n" + input_line("ex_12.ztp", "ex__bin.ztp") + step_report(12, "1.000000", 3);
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        std::string lines;
    };
    // LC_ALL outranks LC_CTYPE, which outranks LANG. German writes a decimal comma, yet that case
    // still expects 1.000000 from the shared first part.
    const Case cases[] = {
        {"UTF-8 locale", {"LANG=C.UTF-8"}, utf8_lines},
        {"utf8 spelling, and TIME keeps its point", {"LANG=de_DE.utf8"}, utf8_lines},
        {"LC_CTYPE decides over LANG", {"LANG=C", "LC_CTYPE=en_US.UTF-8"}, utf8_lines},
        {"LC_ALL decides over both", {"LC_ALL=C", "LC_CTYPE=C.UTF-8"}, sjis_lines},
        {"C locale", {"LANG=C"}, sjis_lines},
        {"no locale", {}, sjis_lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        sandbox.copy_fixture(kTwoPathsFixture, "ex_12.ztp");

        const ToolResult on_terminal = run_on_terminal(
            sandbox, std::string(ZURAVAVERE_EXECUTABLE) + " ex_12.ztp", c.environment);
        sandbox.remove_outputs();
        const ToolResult piped = sandbox.run({"ex_12.ztp"}, c.environment);

        // The terminal turns each newline into CR LF, a pipe does not. The piped run gets the same
        // environment and must still print the Shift_JIS lines, even under a UTF-8 locale.
        expect_console(on_terminal, {with_crlf(before + c.lines), "", 0});
        expect_console(piped, {before + sjis_lines, "", 0});
        EXPECT_TRUE(same_bytes(two_paths_output(12), sandbox.read_file("ex__bin.ztp")));
    }
}

TEST_F(TerminalTest, BrokenNameMessageInUtf8OnAUtf8Terminal) {
    Sandbox sandbox;
    // 0x81 opens a two-byte Shift_JIS character, and the point after it cannot be its second byte.
    // The single quotes below let the shell pass the name on unchanged.
    const std::string name = "a\x81.ztp";

    const ToolResult on_terminal = run_on_terminal(
        sandbox, std::string(ZURAVAVERE_EXECUTABLE) + " '" + name + "'", {"LANG=C.UTF-8"});
    const ToolResult piped = sandbox.run({name}, {"LANG=C.UTF-8"});

    expect_console(on_terminal,
                   {"\xE6\xBC\xA2\xE5\xAD\x97\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x89\xE3\x81\x8C\xE4"
                    "\xB8\x8D\xE6\xAD\xA3\xE3\x81\xA7\xE3\x81\x82\xE3\x82\x8B\r\n",
                    "", 1});
    expect_console(piped, failed_with("", kBrokenKanji));
}

}  // namespace
}  // namespace zuravavere::end_to_end
