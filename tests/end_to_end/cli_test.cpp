// Options and operands as the command line gives them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

using Arguments = std::vector<std::string>;

// The console of a plain run of the two paths saved as ex_12.ztp.
std::string plain_two_paths_run() {
    return two_paths_console("ex_12.ztp", "ex__bin.ztp", 12);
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

TEST(CommandLineConversionTest, Options) {
    const std::string debug_run =
        "---\n" + two_paths_debug_report("ex_12.ztp", "ex__bin.ztp", 12, kTwoPathsOutputSize);
    const auto ex_12_run = [](const Arguments& arguments, const std::string& console,
                              const Arguments& environment = {}) {
        return two_paths_run(arguments, {"ex_12.ztp"}, "ex__bin.ztp", 12, console, environment);
    };
    // -s reverses every word, -f multiplies x, y and z and nothing else.
    const auto changed_output = [](bool swapped, float scale) {
        ParticleFileBuilder file;
        if (swapped) {
            file.swapped();
        }
        std::vector<Point> points = two_paths_points();
        for (Point& point : points) {
            for (int i = 0; i < 3; ++i) {
                point[i] *= scale;
            }
        }
        return file.header({"time(ZTP)", "u"}).block(12, 1.0f, points).bytes();
    };
    const auto changed_run = [&](const Arguments& arguments, bool swapped, float scale) {
        GoldenRun run = ex_12_run(arguments, plain_two_paths_run());
        run.output_bytes = changed_output(swapped, scale);
        return run;
    };
    expect_golden_runs({
        changed_run({"-s", "ex_12.ztp"}, true, 1.0f),
        changed_run({"-f", "2.5", "ex_12.ztp"}, false, 2.5f),
        changed_run({"-f2.5", "ex_12.ztp"}, false, 2.5f),
        changed_run({"ex_12.ztp", "-f", "-0.5"}, false, -0.5f),
        changed_run({"-sf", "3", "ex_12.ztp"}, true, 3.0f),
        // The scale takes the next argument, even a file name, which holds
        // no number (the values that are not wholly one number: WarningTest).
        [] {
            GoldenRun run =
                two_paths_run({"-f", "ex_12.ztp", "run_7.ztp"}, {"ex_12.ztp", "run_7.ztp"},
                              "run__bin.ztp", 7, two_paths_console("run_7.ztp", "run__bin.ztp", 7));
            run.console.standard_error =
                "zuravavere: warning: -f \"ex_12.ztp\": no number in it; the rate stays 1\n";
            return run;
        }(),
        // Debug mode wherever the option stands.
        ex_12_run({"-v", "ex_12.ztp"}, debug_run),
        ex_12_run({"ex_12.ztp", "-v"}, debug_run),
        ex_12_run({"-v", "ex_12.ztp"}, debug_run, {"POSIXLY_CORRECT=1"}),
    });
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
        sandbox.copy_fixture(kTwoPathsFixture, "ex_12.ztp");

        const ToolResult result = sandbox.run(c.arguments, c.environment);

        // No file is called -v: the run stops there, after the first block.
        expect_console(result, {plain_two_paths_run() + input_line("-v", "ex__bin.ztp"),
                                "zuravavere: -v: No such file or directory\n"
                                "riviro : input file open error\n",
                                255});
        EXPECT_TRUE(same_bytes(two_paths_output(12), sandbox.read_file("ex__bin.ztp")));
    }
}

TEST(CommandLineConversionTest, Operands) {
    const auto clean_run = [](const std::string& operand, const std::string& input,
                              const std::string& output, std::int32_t step) {
        return two_paths_run({operand}, {input}, output, step,
                             two_paths_console(input, output, step));
    };
    const auto ex_12_and_13_run = [](const Arguments& arguments) {
        return two_paths_run(arguments, {"ex_12.ztp", "ex_13.ztp"}, "ex__bin.ztp", 12,
                             plain_two_paths_run());
    };
    expect_golden_runs({
        // Names that look like options.
        two_paths_run({"--", "-h"}, {"-h"}, "-h_bin.ztp", 0,
                      two_paths_console("-h", "-h_bin.ztp", 0)),
        // A file called -, not standard input.
        two_paths_run({"-"}, {"-"}, "-_bin.ztp", 0, two_paths_console("-", "-_bin.ztp", 0)),
        two_paths_run({"-v", "--", "-"}, {"-"}, "-_bin.ztp", 0,
                      "---\n" + two_paths_debug_report("-", "-_bin.ztp", 0, kTwoPathsOutputSize)),
        // Quotes, bars and leading blanks are cleaned away.
        clean_run("\"ex_12.ztp\"", "ex_12.ztp", "ex__bin.ztp", 12),
        clean_run("'ex_12.ztp'", "ex_12.ztp", "ex__bin.ztp", 12),
        clean_run("  \"' ex_12.ztp", "ex_12.ztp", "ex__bin.ztp", 12),
        clean_run("ex_12.ztp|tail -n 3", "ex_12.ztp", "ex__bin.ztp", 12),
        clean_run("ex_12.ztp\"rest", "ex_12.ztp", "ex__bin.ztp", 12),
        // Blanks inside and at the end stay, so ".ztp" is no longer the end.
        clean_run("\" my run_7.ztp \"", "my run_7.ztp ", "my run_7.ztp _bin.ztp", 7),
        // A tab is not a blank to the cleaning, but the name lexer skips it.
        clean_run("\tex_12.ztp", "\tex_12.ztp", "\tex__bin.ztp", 12),
        // Operands that clean to nothing are skipped.
        ex_12_and_13_run({"\"\"", "ex_12.ztp"}),
        ex_12_and_13_run({"''", "ex_12.ztp", "\" \""}),
        ex_12_and_13_run({"|ex_13.ztp", "ex_12.ztp"}),
        ex_12_and_13_run({"   ", "ex_12.ztp", " '"}),
    });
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
         plain_two_paths_run() + input_line("missing_13.ztp", "ex__bin.ztp") +
             "zuravavere: missing_13.ztp: No such file or directory\n"
             "riviro : input file open error\n",
         255},
        {{"-x"}, "zuravavere: invalid option -- 'x'\n" + kUsage, 255},
        {{"-r"}, kUsage + "riviro : unKnown option\n", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        Sandbox sandbox;
        sandbox.copy_fixture(kTwoPathsFixture, "ex_12.ztp");

        const ToolResult result = sandbox.run(c.arguments, {}, Streams::merged);

        EXPECT_EQ(result.standard_output, c.console);
        EXPECT_EQ(result.exit_status, c.exit_status);
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
