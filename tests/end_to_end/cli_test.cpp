// Options and operands as the command line gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

using Arguments = std::vector<std::string>;

// The console of a plain run of the worked example saved as ex_12.ztp.
std::string plain_example_run() {
    return worked_example_console("ex_12.ztp", "ex__bin.ztp", 12);
}

TEST(HelpTest, UsageOnStandardOutputAndNothingConverted) {
    const Arguments cases[] = {
        {"-h"},
        {"-?"},
        {"-h", "ex_12.ztp"},
        {"ex_12.ztp", "-h"},  // options may follow operands
        {"-v", "-?", "ex_12.ztp"},
    };
    for (const Arguments& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        expect_nothing_written(arguments, {kUsage, "", 0});
    }
}

// The usage text as for help, but a failing status: nothing was converted.
TEST(HelpTest, OptionErrorsOfGetoptShowTheUsageAndFail) {
    struct Case {
        Arguments arguments;
        std::string diagnostic;
    };
    const Case cases[] = {
        {{"-x"}, "zuravavere: invalid option -- 'x'\n"},
        {{"-vx", "ex_12.ztp"}, "zuravavere: invalid option -- 'x'\n"},
        {{"ex_12.ztp", "-Z"}, "zuravavere: invalid option -- 'Z'\n"},
        {{"-f"}, "zuravavere: option requires an argument -- 'f'\n"},
        {{"ex_12.ztp", "-f"}, "zuravavere: option requires an argument -- 'f'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        expect_nothing_written(c.arguments, {kUsage, c.diagnostic, 255});
    }
}

TEST(HelpTest, LettersWithoutAnOptionAreFatal) {
    const Arguments cases[] = {
        {"-a"},
        {"-r"},
        {"ex_12.ztp", "-r"},
        {"-va", "ex_12.ztp"},
    };
    for (const Arguments& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        expect_nothing_written(arguments, {"", kUsage + "riviro : unKnown option\n", 255});
    }
}

TEST(OptionTest, SwapAndScaleLeaveTheConversionAlone) {
    const Arguments cases[] = {
        {"-s", "ex_12.ztp"},        {"-f", "2.5", "ex_12.ztp"},          {"-f2.5", "ex_12.ztp"},
        {"ex_12.ztp", "-f", "0.5"}, {"-f", "not-a-number", "ex_12.ztp"}, {"-sf", "3", "ex_12.ztp"},
    };
    for (const Arguments& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        expect_example_converted_alone(arguments, kExample12, plain_example_run());
    }
}

TEST(OptionTest, ScaleTakesTheNextArgumentEvenAFileName) {
    Sandbox sandbox;
    sandbox.copy_fixture(kWorkedExample, "ex_12.ztp");
    sandbox.copy_fixture(kWorkedExample, "run_7.ztp");

    const ToolResult result = sandbox.run({"-f", "ex_12.ztp", "run_7.ztp"});

    expect_example_converted(sandbox, result, {"run_7.ztp", "run__bin.ztp", 7},
                             worked_example_console("run_7.ztp", "run__bin.ztp", 7), {"ex_12.ztp"});
}

TEST(OptionTest, DebugModeWhereverTheOptionStands) {
    struct Case {
        Arguments arguments;
        Arguments environment;
    };
    const Case cases[] = {
        {{"-v", "ex_12.ztp"}, {}},
        {{"ex_12.ztp", "-v"}, {}},
        {{"-v", "ex_12.ztp"}, {"POSIXLY_CORRECT=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments) +
                     ::testing::PrintToString(c.environment));
        expect_example_converted_alone(
            c.arguments, kExample12,
            "---\n" + worked_example_debug_report("ex_12.ztp", "ex__bin.ztp", 12, 340),
            c.environment);
    }
}

TEST(OptionTest, OptionAfterTheOptionsEndIsAnInput) {
    struct Case {
        Arguments arguments;
        Arguments environment;
    };
    const Case cases[] = {
        {{"ex_12.ztp", "-v"}, {"POSIXLY_CORRECT=1"}},
        {{"ex_12.ztp", "--", "-v"}, {}},
        {{"--", "ex_12.ztp", "-v"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments) +
                     ::testing::PrintToString(c.environment));
        Sandbox sandbox;
        sandbox.copy_fixture(kWorkedExample, "ex_12.ztp");

        const ToolResult result = sandbox.run(c.arguments, c.environment);

        // No file is called -v: the run stops there, after the first block.
        expect_console(result, {plain_example_run() + input_line("-v", "ex__bin.ztp"),
                                "riviro : input file open error\n", 255});
        EXPECT_TRUE(same_bytes(worked_example_output(12), sandbox.read_file("ex__bin.ztp")));
    }
}

TEST(OperandTest, NamesThatLookLikeOptions) {
    struct Case {
        Arguments arguments;
        std::string input;
        std::string output;
    };
    const Case cases[] = {
        {{"--", "-h"}, "-h", "-h_bin.ztp"},
        {{"-"}, "-", "-_bin.ztp"},  // a file called -, not standard input
        {{"-v", "--", "-"}, "-", "-_bin.ztp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const bool debug = c.arguments.front() == "-v";
        const std::string console =
            "---\n" + (debug ? worked_example_debug_report(c.input, c.output, 0, 340)
                             : worked_example_report(c.input, c.output, 0, 340));
        expect_example_converted_alone(c.arguments, {c.input, c.output, 0}, console);
    }
}

TEST(OperandTest, QuotesBarsAndLeadingBlanksAreCleanedAway) {
    struct Case {
        std::string operand;
        std::string input;  // the cleaned name
        std::string output;
        int step;
    };
    const Case cases[] = {
        {"\"ex_12.ztp\"", "ex_12.ztp", "ex__bin.ztp", 12},
        {"'ex_12.ztp'", "ex_12.ztp", "ex__bin.ztp", 12},
        {"  \"' ex_12.ztp", "ex_12.ztp", "ex__bin.ztp", 12},
        {"ex_12.ztp|tail -n 3", "ex_12.ztp", "ex__bin.ztp", 12},
        {"ex_12.ztp\"rest", "ex_12.ztp", "ex__bin.ztp", 12},
        // Blanks inside and at the end stay, so ".ztp" is no longer the end.
        {"\" my run_7.ztp \"", "my run_7.ztp ", "my run_7.ztp _bin.ztp", 7},
        // A tab is not a blank to the cleaning, but the name lexer skips it.
        {"\tex_12.ztp", "\tex_12.ztp", "\tex__bin.ztp", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        expect_example_converted_alone({c.operand}, {c.input, c.output, c.step},
                                       worked_example_console(c.input, c.output, c.step));
    }
}

TEST(OperandTest, OperandsThatCleanToNothingAreSkipped) {
    const Arguments cases[] = {
        {"\"\"", "ex_12.ztp"},
        {"''", "ex_12.ztp", "\" \""},
        {"|ex_13.ztp", "ex_12.ztp"},
        {"   ", "ex_12.ztp", " '"},
    };
    for (const Arguments& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        Sandbox sandbox;
        sandbox.copy_fixture(kWorkedExample, "ex_12.ztp");
        sandbox.copy_fixture(kWorkedExample, "ex_13.ztp");

        const ToolResult result = sandbox.run(arguments);

        expect_example_converted(sandbox, result, kExample12, plain_example_run(), {"ex_13.ztp"});
    }
}

TEST(ConsoleOrderTest, BothStreamsOnOneConsoleKeepTheirOrder) {
    struct Case {
        Arguments arguments;
        std::string console;
        int exit_status;
    };
    const Case cases[] = {
        // Standard output, buffered in a pipe, comes out before the fatal message.
        {{"ex_12.ztp", "missing_13.ztp"},
         plain_example_run() + input_line("missing_13.ztp", "ex__bin.ztp") +
             "riviro : input file open error\n",
         255},
        {{"-x"}, "zuravavere: invalid option -- 'x'\n" + kUsage, 255},
        {{"-r"}, kUsage + "riviro : unKnown option\n", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        Sandbox sandbox;
        sandbox.copy_fixture(kWorkedExample, "ex_12.ztp");

        const ToolResult result = sandbox.run(c.arguments, {}, Streams::merged);

        EXPECT_EQ(result.standard_output, c.console);
        EXPECT_EQ(result.exit_status, c.exit_status);
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
