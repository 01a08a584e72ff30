// zuravavere-append's console and rules, run as a user runs it: what is
// skipped, left out or refused, with the exact lines, the status and OUT's
// bytes after each run.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

using Names = std::vector<std::string>;

const Names kThreadCounts = {"1", "3"};

Names threads(const std::string& count) {
    return {"ZURAVAVERE_THREADS=" + count};
}

// A series grown by running the same command as steps arrive: only the new
// steps are added, OUT named among the inputs is left out, and a run with
// nothing new changes nothing.
TEST(AppendTest, TheSameCommandAddsOnlyNewSteps) {
    for (const std::string& count : kThreadCounts) {
        SCOPED_TRACE("threads " + count);
        Sandbox sandbox;
        for (const char* name : {"run_0100.ztp", "run_0200.ztp", "run_0300.ztp", "run_0400.ztp"}) {
            sandbox.write_file(name, kSmallInput);
        }
        ASSERT_EQ(sandbox.run({"run_0100.ztp", "run_0200.ztp"}).exit_status, 0);
        // The glob's order: OUT sorts before the steps.
        const Names command = {"run__bin.ztp", "run__bin.ztp", "run_0100.ztp",
                               "run_0200.ztp", "run_0300.ztp", "run_0400.ztp"};

        const ToolResult first = sandbox.run_append(command, threads(count));
        expect_console(first, {"left out run__bin.ztp: it is OUT, the file appended to\n"
                               "skipped 2 inputs: steps not after 200, the greatest in "
                               "run__bin.ztp\n"
                               "appended run_0300.ztp: step 300, 2 particles\n"
                               "appended run_0400.ztp: step 400, 2 particles\n",
                               "", 0});
        EXPECT_TRUE(
            same_bytes(small_output({100, 200, 300, 400}), sandbox.read_file("run__bin.ztp")));

        const ToolResult again = sandbox.run_append(command, threads(count));
        expect_console(again, {"left out run__bin.ztp: it is OUT, the file appended to\n"
                               "skipped 4 inputs: steps not after 400, the greatest in "
                               "run__bin.ztp\n",
                               "", 0});
        EXPECT_TRUE(
            same_bytes(small_output({100, 200, 300, 400}), sandbox.read_file("run__bin.ztp")));
    }
}

// A binary input's blocks are skipped one by one by their stored steps (its
// name says nothing), --all skips none, and steps that go down get the
// converter's warning.
TEST(AppendTest, BinaryBlocksSkippedByStoredStepAndAllTakesEverything) {
    Sandbox sandbox;
    for (const char* name : {"a_1.ztp", "a_2.ztp", "a_3.ztp", "p/a_2.ztp", "p/a_3.ztp"}) {
        sandbox.write_file(name, kSmallInput);
    }
    ASSERT_EQ(sandbox.run({"a_1.ztp", "a_2.ztp"}).exit_status, 0);
    ASSERT_EQ(sandbox.run({"p/a_2.ztp", "p/a_3.ztp"}).exit_status, 0);
    const Bytes part = sandbox.read_file("p/a__bin.ztp");
    sandbox.write_file("part_9.bin", std::string(part.begin(), part.end()));

    const ToolResult joined = sandbox.run_append({"a__bin.ztp", "part_9.bin"});
    expect_console(joined, {"appended part_9.bin: 1 block (step 3), 2 particles; skipped 1 "
                            "block: step not after 2\n",
                            "", 0});
    EXPECT_TRUE(same_bytes(small_output({1, 2, 3}), sandbox.read_file("a__bin.ztp")));

    const ToolResult all = sandbox.run_append({"--all", "a__bin.ztp", "a_1.ztp", "part_9.bin"});
    expect_console(all,
                   {"appended a_1.ztp: step 1, 2 particles\n"
                    "appended part_9.bin: 2 blocks (steps 2 to 3), 4 particles\n",
                    "zuravavere-append: warning: a_1.ztp (step 1) comes after a__bin.ztp (step "
                    "3): the blocks are written in command-line order, not in step order; no "
                    "other decrease follows. Sort the inputs numerically, as in zuravavere $(ls "
                    "-v run_*.ztp), or name them with zero-padded numbers (run_0008.ztp)\n",
                    0});
    EXPECT_TRUE(same_bytes(small_output({1, 2, 3, 1, 2, 3}), sandbox.read_file("a__bin.ztp")));
}

// Refused with nothing written: a name without step text (unless --all),
// an OUT with a damaged tail (with the command that mends it), an OUT that
// is no particle file, an input that is missing. Then the damaged OUT cut
// back as told takes the step.
TEST(AppendTest, RefusalsLeaveOutAsItWas) {
    Sandbox sandbox;
    sandbox.write_file("b_1.ztp", kSmallInput);
    sandbox.write_file("b_2.ztp", kSmallInput);
    sandbox.write_file("0100.ztp", kSmallInput);
    sandbox.write_file("notes_bin.ztp", "some notes\n");
    ASSERT_EQ(sandbox.run({"b_1.ztp"}).exit_status, 0);
    Bytes damaged = sandbox.read_file("b__bin.ztp");
    damaged.resize(damaged.size() + 30, 7);
    sandbox.write_file("b__bin.ztp", std::string(damaged.begin(), damaged.end()));

    expect_console(sandbox.run_append({"b__bin.ztp", "b_2.ztp"}),
                   {"",
                    "zuravavere-append: b__bin.ztp: no whole block from byte 316 on (1 whole "
                    "block before it, 30 bytes after); nothing was written. Cut the damaged tail "
                    "off with: truncate -s 316 b__bin.ztp\n",
                    1});
    EXPECT_TRUE(same_bytes(damaged, sandbox.read_file("b__bin.ztp")));
    expect_console(sandbox.run_append({"new_bin.ztp", "b_2.ztp", "0100.ztp"}),
                   {"",
                    "zuravavere-append: 0100.ztp: no step number in the name, so its place "
                    "after OUT's steps is unknown; nothing was appended (--all appends every "
                    "input as given)\n",
                    1});
    EXPECT_FALSE(sandbox.exists("new_bin.ztp"));
    expect_console(sandbox.run_append({"notes_bin.ztp", "b_2.ztp"}),
                   {"",
                    "zuravavere-append: notes_bin.ztp: is not a binary particle file; nothing "
                    "was written\n",
                    1});
    EXPECT_TRUE(same_bytes(to_bytes("some notes\n"), sandbox.read_file("notes_bin.ztp")));
    expect_console(sandbox.run_append({"b__bin.ztp", "b_3.ztp"}),
                   {"", "zuravavere-append: b_3.ztp: No such file or directory\n", 1});

    ASSERT_EQ(sandbox.run_program("/usr/bin/truncate", {"-s", "316", "b__bin.ztp"}).exit_status, 0);
    expect_console(sandbox.run_append({"b__bin.ztp", "b_2.ztp"}),
                   {"appended b_2.ztp: step 2, 2 particles\n", "", 0});
    EXPECT_TRUE(same_bytes(small_output({1, 2}), sandbox.read_file("b__bin.ztp")));
    // --all takes the name without step text as step 0.
    expect_console(sandbox.run_append({"--all", "b__bin.ztp", "0100.ztp"}),
                   {"appended 0100.ztp: step 0, 2 particles\n",
                    "zuravavere-append: warning: 0100.ztp (step 0) comes after b__bin.ztp (step "
                    "2): the blocks are written in command-line order, not in step order; no "
                    "other decrease follows. Sort the inputs numerically, as in zuravavere $(ls "
                    "-v run_*.ztp), or name them with zero-padded numbers (run_0008.ztp)\n",
                    0});
    EXPECT_TRUE(same_bytes(small_output({1, 2, 0}), sandbox.read_file("b__bin.ztp")));
}

// An input that fails part way: the inputs before it stay appended, nothing
// of it does; a variable count other than OUT's gets the converter's
// message, other names its warning.
TEST(AppendTest, FailingInputKeepsTheBlocksBeforeIt) {
    for (const std::string& count : kThreadCounts) {
        SCOPED_TRACE("threads " + count);
        Sandbox sandbox;
        sandbox.write_file("c_1.ztp", kSmallInput);
        sandbox.write_file("c_5.ztp", kSmallHeader + "2\n0 0 0 1 2\n1 2 3 3\n");
        sandbox.write_file("c_3.ztp", "VIDUVOZADIV 1 0\nvariables\n2\nTime\nv\n1\n0 0 0 1 2\n");
        sandbox.write_file("c_4.ztp", "VIDUVOZADIV 1 0\nvariables\n1\nTime\n1\n0 0 0 1\n");
        ASSERT_EQ(sandbox.run({"c_1.ztp"}).exit_status, 0);

        expect_console(
            sandbox.run_append({"c__bin.ztp", "c_3.ztp", "c_5.ztp"}, threads(count)),
            {"appended c_3.ztp: step 3, 1 particle\n",
             "zuravavere-append: warning: c_3.ztp: variable 2 is \"v\" where the first "
             "input has \"u\" (1 of 2 names differ); its values are written under the "
             "first input's names\n"
             "zuravavere-append: c_5.ztp:8: expected 5 numbers on a point line, found 4\n",
             1});
        const Bytes after_three = sandbox.read_file("c__bin.ztp");
        EXPECT_EQ(after_three.size(), 316u + 36u);
        expect_console(
            sandbox.run_append({"c__bin.ztp", "c_4.ztp"}, threads(count)),
            {"", "zuravavere-append: c_4.ztp: has 1 variables, the first input has 2\n", 1});
        EXPECT_TRUE(same_bytes(after_three, sandbox.read_file("c__bin.ztp")));
    }
}

TEST(AppendTest, HelpVersionAndMistakes) {
    Sandbox sandbox;
    const ToolResult help = sandbox.run_append({"--help"});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.standard_output.rfind("usage: zuravavere-append [OPTIONS] OUT INPUT...\n", 0),
              0u);
    EXPECT_EQ(help.standard_error, "");
    const ToolResult version = sandbox.run_append({"--version"});
    const ToolResult dump_version = sandbox.run_dump({"--version"});
    expect_console(version, {"zuravavere-append " + std::string(ZURAVAVERE_VERSION) + "\n", "", 0});
    EXPECT_EQ(dump_version.standard_output,
              "zuravavere-dump " + std::string(ZURAVAVERE_VERSION) + "\n");
    expect_console(sandbox.run_append({"-f", "2", "o", "a_1.ztp"}),
                   {"",
                    "zuravavere-append: unknown option -f\nusage: zuravavere-append [OPTIONS] "
                    "OUT INPUT...\n",
                    2});
    expect_console(sandbox.run_append({"--scale", "0", "o", "a_1.ztp"}),
                   {"",
                    "zuravavere-append: --scale 0: the rate must be a finite number other "
                    "than 0\nusage: zuravavere-append [OPTIONS] OUT INPUT...\n",
                    2});
    EXPECT_TRUE(sandbox.files().empty());
}

// A run that ends with no whole block in an OUT it created leaves no OUT,
// as a failing run removes it: not an empty file, which no reader takes for
// a particle file. An empty OUT that was there stays as it was.
TEST(AppendTest, NewOutThatGetsNoBlockIsNotLeftBehind) {
    Sandbox sandbox;
    // The header alone: a binary particle file of no blocks.
    const Bytes header = small_output({});
    sandbox.write_file("header_only.bin", std::string(header.begin(), header.end()));
    sandbox.write_file("empty_bin.ztp", "");
    struct Case {
        Names arguments;
        Console console;
    };
    const std::vector<Case> cases = {
        {{"new_bin.ztp", "header_only.bin"},
         {"appended header_only.bin: 0 blocks, 0 particles\n", "", 0}},
        {{"new_bin.ztp", "new_bin.ztp"},
         {"left out new_bin.ztp: it is OUT, the file appended to\n", "", 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        expect_console(sandbox.run_append(c.arguments), c.console);
        EXPECT_FALSE(sandbox.exists("new_bin.ztp"));
    }
    expect_console(sandbox.run_append({"empty_bin.ztp", "header_only.bin"}),
                   {"appended header_only.bin: 0 blocks, 0 particles\n", "", 0});
    ASSERT_TRUE(sandbox.exists("empty_bin.ztp"));
    EXPECT_TRUE(sandbox.read_file("empty_bin.ztp").empty());
}

// A join of more parts than the soft limit of open files: every binary
// input is held open while the run lasts, so the run raises the limit to
// what the hard one allows.
TEST(AppendTest, JoinOfMorePartsThanTheSoftOpenFileLimit) {
    struct rlimit limit;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    constexpr int kParts = 80;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < 4 * kParts) {
        GTEST_SKIP() << "the hard limit of open files is " << limit.rlim_max;
    }
    Sandbox sandbox;
    std::string parts;
    std::vector<std::int32_t> steps;
    for (int step = 1; step <= kParts; ++step) {
        const Bytes part = small_output({step});
        const std::string name = "part" + std::to_string(1000 + step) + ".bin";
        sandbox.write_file(name, std::string(part.begin(), part.end()));
        parts += " " + name;
        steps.push_back(step);
    }
    const ToolResult joined =
        sandbox.run_program("/bin/sh", {"-c", "ulimit -S -n " + std::to_string(kParts / 2) +
                                                  " && exec " + ZURAVAVERE_APPEND_EXECUTABLE +
                                                  " joined_bin.ztp" + parts + " > /dev/null"});
    expect_console(joined, {"", "", 0});
    EXPECT_TRUE(same_bytes(small_output(steps), sandbox.read_file("joined_bin.ztp")));
}

// --scale scales as -f does, and only the text inputs.
TEST(AppendTest, ScaleAsTheConvertersRate) {
    Sandbox sandbox;
    sandbox.write_file("d_1.ztp", kSmallInput);
    sandbox.write_file("d_2.ztp", kSmallInput);
    sandbox.write_file("e/d_1.ztp", kSmallInput);
    ASSERT_EQ(sandbox.run({"-f", "2.5", "d_1.ztp", "d_2.ztp"}).exit_status, 0);
    ASSERT_EQ(sandbox.run({"-f", "2.5", "e/d_1.ztp"}).exit_status, 0);
    expect_console(sandbox.run_append({"--scale=2.5", "e/d__bin.ztp", "d_2.ztp"}),
                   {"appended d_2.ztp: step 2, 2 particles\n", "", 0});
    EXPECT_TRUE(same_bytes(sandbox.read_file("d__bin.ztp"), sandbox.read_file("e/d__bin.ztp")));

    // A value that is not wholly one number: the converter's warning, in the
    // words of this command's option.
    sandbox.write_file("d_3.ztp", kSmallInput);
    expect_console(sandbox.run_append({"--scale", "2.5x", "e/d__bin.ztp", "d_3.ztp"}),
                   {"appended d_3.ztp: step 3, 2 particles\n",
                    "zuravavere-append: warning: --scale \"2.5x\": the rate is the number at its "
                    "start, \"2.5\"; the rest is ignored\n",
                    0});
}

// A console stream appended into OUT would put text among its blocks: the
// run is refused on the other stream, or silently when both are OUT.
TEST(AppendTest, ConsoleIntoOutIsRefusedLeavingItAsItWas) {
    Sandbox sandbox;
    sandbox.write_file("k_1.ztp", kSmallInput);
    sandbox.write_file("k_2.ztp", kSmallInput);
    ASSERT_EQ(sandbox.run({"k_1.ztp"}).exit_status, 0);
    // An input that is missing, refused only after the check.
    const std::string append =
        std::string(ZURAVAVERE_APPEND_EXECUTABLE) + " --scale 1,5 k__bin.ztp k_2.ztp k_3.ztp";
    struct Case {
        std::string redirection;
        Console console;
    };
    const std::vector<Case> cases = {
        {" 2>> k__bin.ztp",
         {"zuravavere-append: k__bin.ztp: standard error is the output file\n", "", 1}},
        {" >> k__bin.ztp",
         {"", "zuravavere-append: k__bin.ztp: standard output is the output file\n", 1}},
        {" >> k__bin.ztp 2>&1", {"", "", 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirection);
        expect_console(sandbox.run_program("/bin/sh", {"-c", "exec " + append + c.redirection}),
                       c.console);
        EXPECT_TRUE(same_bytes(small_output({1}), sandbox.read_file("k__bin.ztp")));
    }
}

// A standard output that fails changes neither OUT nor the status, and is
// named at the end under this command's own name; a closed pipe is no fault.
TEST(AppendTest, FailingStandardOutputLeavesTheRunAsItWas) {
    for (const std::string& count : kThreadCounts) {
        SCOPED_TRACE("threads " + count);
        const Names command = {"f__bin.ztp", "f_1.ztp", "f_2.ztp"};
        const auto fresh = [](Sandbox& sandbox) {
            sandbox.write_file("f_1.ztp", kSmallInput);
            sandbox.write_file("f_2.ztp", kSmallInput);
        };
        Sandbox working;
        fresh(working);
        ASSERT_EQ(working.run_append(command, threads(count)).exit_status, 0);
        Sandbox full;
        fresh(full);
        expect_console(full.run_append(command, threads(count), Streams::output_device_full),
                       {"", "zuravavere-append: standard output: No space left on device\n", 0});
        EXPECT_TRUE(same_bytes(working.read_file("f__bin.ztp"), full.read_file("f__bin.ztp")));
        Sandbox closed;
        fresh(closed);
        expect_console(closed.run_append(command, threads(count), Streams::output_pipe_closed),
                       {"", "", 0});
        EXPECT_TRUE(same_bytes(working.read_file("f__bin.ztp"), closed.read_file("f__bin.ztp")));
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
