/*
 * Runs the command-line parser in-process on literal argument lists and checks either the settings
 * it returns or the ToolExit it throws. Accepted lines go through parse, while parse_failure wraps
 * that call and hands back the caught exit, so its text, stream and status can be compared. The
 * fixture keeps POSIXLY_CORRECT unset around each test, because that variable decides whether
 * options after an operand still count.
 */
#include "front_end/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/tool_exit.h"
#include "front_end/usage.h"
#include "support/argument_vector.h"

namespace zuravavere {
namespace {

RunSettings parse(std::initializer_list<const char*> arguments) {
    testing::ArgumentVector argv("zuravavere",
                                 std::vector<std::string>(arguments.begin(), arguments.end()));
    return parse_command_line(argv.count(), argv.data());
}

ToolExit parse_failure(std::initializer_list<const char*> arguments) {
    try {
        parse(arguments);
    } catch (const ToolExit& exit) {
        return exit;
    }
    // ADD_FAILURE records the failure but does not return, so a value is still needed; status -99
    // matches no expected status here.
    ADD_FAILURE() << "the command line was accepted";
    return ToolExit("", ConsoleStream::standard_output, -99);
}

class CommandLine : public ::testing::Test {
  protected:
    // Cleared beforehand in case the calling shell exports it, and again afterwards so that a
    // test's own setenv cannot reach the next one.
    void SetUp() override { unsetenv("POSIXLY_CORRECT"); }
    void TearDown() override { unsetenv("POSIXLY_CORRECT"); }
};

TEST_F(CommandLine, OptionsSetTheirFieldsAndOperandsBecomeInputs) {
    // Five arguments give two inputs: the double quotes are stripped from the second name, and ''
    // leaves nothing to add.
    const RunSettings settings = parse({"-s", "run_0100.ztp", "-v", "\"run_0200.ztp\"", "''"});
    EXPECT_TRUE(settings.debug_mode);
    EXPECT_TRUE(settings.swap_output);
    EXPECT_FALSE(settings.scale_given);
    EXPECT_EQ(settings.scale_factor, 1.0f);
    EXPECT_EQ(settings.input_names, (std::vector<std::string>{"run_0100.ztp", "run_0200.ztp"}));
    EXPECT_EQ(settings.step_texts, (std::vector<std::string>{"0100", "0200"}));
    EXPECT_EQ(settings.input_count(), 2);
    EXPECT_EQ(settings.output_name, "run__bin.ztp");
}

TEST_F(CommandLine, ScaleFactorForms) {
    struct Case {
        std::initializer_list<const char*> arguments;
        float scale;
        std::vector<std::string> inputs;
    };
    const Case cases[] = {
        {{"-f", "2.5", "a.ztp"}, 2.5f, {"a.ztp"}},
        {{"-f2.5", "a.ztp"}, 2.5f, {"a.ztp"}},
        {{"-f", "abc", "a.ztp"}, 1.0f, {"a.ztp"}},
        {{"-f", "a.ztp", "b.ztp"}, 1.0f, {"b.ztp"}},  // -f takes the next argument
        {{"-vf", "0.5"}, 0.5f, {}},
    };
    for (const Case& c : cases) {
        const RunSettings settings = parse(c.arguments);
        // Set by the presence of -f, not by a usable number: "abc" sets it too and leaves the
        // factor at 1.
        EXPECT_TRUE(settings.scale_given);
        EXPECT_EQ(settings.scale_factor, c.scale);
        EXPECT_EQ(settings.input_names, c.inputs);
    }
}

TEST_F(CommandLine, DoubleDashAndLoneDashAreOperands) {
    const RunSettings settings = parse({"--", "-v", "-"});
    EXPECT_FALSE(settings.debug_mode);
    EXPECT_EQ(settings.input_names, (std::vector<std::string>{"-v", "-"}));
}

TEST_F(CommandLine, PosixlyCorrectStopsAtTheFirstOperand) {
    // The control run, which has to come before setenv: the same arguments then turn -v from an
    // option into an input.
    EXPECT_TRUE(parse({"a.ztp", "-v"}).debug_mode);
    setenv("POSIXLY_CORRECT", "1", 1);
    const RunSettings settings = parse({"a.ztp", "-v"});
    EXPECT_FALSE(settings.debug_mode);
    EXPECT_EQ(settings.input_names, (std::vector<std::string>{"a.ztp", "-v"}));
}

TEST_F(CommandLine, OnlyTheFirstInputNamesTheOutput) {
    // '' yields no input, so dir/p-0005.ztp names the output: the folder stays and "-0005" gives
    // way to "_bin".
    EXPECT_EQ(parse({"''", "dir/p-0005.ztp", "run_0100.ztp"}).output_name, "dir/p_bin.ztp");
}

// Reading ends at the first such option, so in -v -r -h the -r wins and -h is never reached.
TEST_F(CommandLine, HelpAndUnknownOptionsEndTheRun) {
    struct Case {
        std::initializer_list<const char*> arguments;
        std::string text;
        ConsoleStream stream;
        int status;
    };
    const std::string unknown = usage_text() + "riviro : unKnown option\n";
    const Case cases[] = {
        {{"-h", "a.ztp"}, usage_text(), ConsoleStream::standard_output, 0},
        {{"a.ztp", "-?"}, usage_text(), ConsoleStream::standard_output, 0},
        {{"-x"}, usage_text(), ConsoleStream::standard_output, -1},
        {{"a.ztp", "-f"}, usage_text(), ConsoleStream::standard_output, -1},
        {{"-a"}, unknown, ConsoleStream::standard_error, -1},
        {{"-v", "-r", "-h"}, unknown, ConsoleStream::standard_error, -1},
    };
    for (const Case& c : cases) {
        const ToolExit exit = parse_failure(c.arguments);
        EXPECT_EQ(exit.text(), c.text);
        EXPECT_EQ(exit.stream(), c.stream);
        // The status as thrown, before the system cuts it to eight bits: -1 here is 255 to a
        // parent process.
        EXPECT_EQ(exit.status(), c.status);
    }
}

}  // namespace
}  // namespace zuravavere
