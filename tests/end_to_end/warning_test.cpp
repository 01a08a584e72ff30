// Warnings on standard error for runs that convert but may not be what the
// user meant: they change neither standard output, nor the status, nor the
// output, and stand at the same place among the report lines at every
// thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

using Arguments = std::vector<std::string>;

// One thread and several: each expectation has to hold unchanged for both.
const Names kThreadCounts = {"1", "4"};

Names threads(const std::string& count) {
    return {"ZURAVAVERE_THREADS=" + count};
}

std::string warning(const std::string& text) {
    return "zuravavere: warning: " + text + "\n";
}

// The two paths with other variable names.
std::string two_paths_named(const std::string& first, const std::string& second) {
    // Only the two name lines change, so the points and the step stay those of the fixture. The
    // fixture must contain these two lines in a row: if find failed, replace would throw
    // std::out_of_range.
    std::string text = fixture_text(kTwoPathsFixture);
    const std::string names = "Time\nu\n";
    text.replace(text.find(names), names.size(), first + "\n" + second + "\n");
    return text;
}

// ARGUMENTS on INPUTS, separately and with 2>&1, at each thread count: the
// streams, the status and the output as given, and the merged console as
// MERGED.
struct WarnedRun {
    std::string what;
    Arguments arguments;
    InputFiles inputs;
    // The two streams captured apart, and the exit status, which the merged run must end with too.
    Console console;
    // What one console shows when both streams go to it. Only this text can tell where a warning
    // stands among the report lines.
    std::string merged;
    // Name of the output file in the sandbox; its expected content follows.
    std::string output;
    Bytes output_bytes;
};

void expect_warned_run(const WarnedRun& run) {
    for (const std::string& count : kThreadCounts) {
        SCOPED_TRACE(run.what + " at " + count + " threads");
        Sandbox sandbox;
        for (const InputFile& input : run.inputs) {
            sandbox.write_file(input.name, input.content);
        }

        const ToolResult separate = sandbox.run(run.arguments, threads(count));
        const Bytes output = sandbox.read_file(run.output);
        sandbox.remove_outputs();
        const ToolResult merged = sandbox.run(run.arguments, threads(count), Streams::merged);

        expect_console(separate, run.console);
        EXPECT_TRUE(same_bytes(run.output_bytes, output)) << "bytes of " << run.output;
        EXPECT_EQ(merged.standard_output, run.merged) << "both streams on one console";
        EXPECT_EQ(merged.exit_status, run.console.exit_status);
    }
}

// The lines of an input of the two paths, held in TEXT, whose TIME is
// TIME_TEXT.
std::string two_paths_lines(const std::string& name, const std::string& text, std::int32_t step,
                            const std::string& time_text, std::int64_t written) {
    // The size read is that of the text itself, because replaced names change the length of the
    // input. The size written is left to the caller, as it grows with each input of a run.
    return input_line(name, "ex__bin.ztp") + step_report(step, time_text, 3) +
           byte_counts(static_cast<std::int64_t>(text.size()), written);
}

TEST(WarningTest, VariablesThatDifferFromTheFirstInputs) {
    // Exactly as long as the part of a name that the output keeps, so a letter added to it is lost
    // there and cannot count as a difference.
    const std::string long_name(80, 'u');
    struct Case {
        std::string what;
        std::string first_text;
        std::string second_text;
        // The header comes from the first input, so this is that input's second name as the output
        // spells it, even when the second input calls the variable something else.
        std::string second_label;  // in the output's header
        std::string warning;       // empty: none
        // Only the swapped order changes it: there the column under "Time" holds the values of u,
        // whose mean is 20.
        float second_time = 1.0f;  // the mean of the column its time variable names
    };
    const std::string filed = "; its values are written under the first input's names";
    // The first three cases must stay silent: names are compared as the output would spell them,
    // in one case and cut to 80 bytes. The others name the first variable that differs and count
    // all that do, so the swapped order gives 2 of 2 although it names only variable 1. The
    // warning quotes the output's spellings as well, which is why "Time" appears as "time(ZTP)"
    // and the long name without its final x.
    const Case cases[] = {
        {"the same names", two_paths_named("Time", "u"), two_paths_named("Time", "u"), "u", ""},
        {"the same names in other cases, as the output spells them", two_paths_named("Time", "u"),
         two_paths_named("TIME", "U"), "u", ""},
        {"names that differ after the 80 bytes the output keeps",
         two_paths_named("Time", long_name + "x"), two_paths_named("Time", long_name + "y"),
         long_name, ""},
        // The time variable is the second then: TIME is the mean of u.
        {"the order swapped", two_paths_named("Time", "u"), two_paths_named("u", "Time"), "u",
         "ex_13.ztp: variable 1 is \"u\" where the first input has \"time(ZTP)\" (2 of 2 names "
         "differ)" +
             filed,
         20.0f},
        {"the second renamed", two_paths_named("Time", "u"), two_paths_named("Time", "pressure"),
         "u",
         "ex_13.ztp: variable 2 is \"pressure\" where the first input has \"u\" (1 of 2 names "
         "differ)" +
             filed},
        {"a long name shown as the output would spell it", two_paths_named("Time", "u"),
         two_paths_named("Time", long_name + "x"), "u",
         "ex_13.ztp: variable 2 is \"" + long_name +
             "\" where the first input has \"u\" (1 of 2 names differ)" + filed},
    };
    for (const Case& c : cases) {
        // An empty text has to stay empty: passed through warning() it would still produce the
        // prefix and a line feed.
        const std::string warned = c.warning.empty() ? "" : warning(c.warning);
        // The first input is never the one warned about, so its report is the same on both
        // consoles.
        const std::string report =
            two_paths_lines("ex_12.ztp", c.first_text, 12, "1.000000", kTwoPathsOutputSize);
        char time_text[32];
        // %f gives six decimals, the form of TIME in the report: 20 becomes "20.000000".
        std::snprintf(time_text, sizeof time_text, "%f", static_cast<double>(c.second_time));
        // The size written counts the output so far, so the second report stands one block above
        // the first.
        const std::string second = two_paths_lines("ex_13.ztp", c.second_text, 13, time_text,
                                                   kTwoPathsOutputSize + kTwoPathsBlockSize);
        // Length of the second input's first report line. The merged text is cut there, which puts
        // the warning between that line and the step report.
        const std::size_t line = input_line("ex_13.ztp", "ex__bin.ztp").size();
        ParticleFileBuilder file;
        // One header for the whole file, with the first input's names. Both blocks hold the same
        // points, for the values are not moved to match names: even in the swapped case they stay
        // in the order of their columns.
        file.header({"time(ZTP)", c.second_label})
            .block(12, 1.0f, two_paths_points())
            .block(13, c.second_time, two_paths_points());
        // Standard output is the plain report in every case; the warning shows only in standard
        // error and in the merged text.
        expect_warned_run(
            {.what = c.what,
             .arguments = {"ex_12.ztp", "ex_13.ztp"},
             .inputs = {{"ex_12.ztp", c.first_text}, {"ex_13.ztp", c.second_text}},
             .console = {"---\n" + report + second, warned, 0},
             .merged = "---\n" + report + second.substr(0, line) + warned + second.substr(line),
             .output = "ex__bin.ztp",
             .output_bytes = file.bytes()});
    }
}

// Blocks of the two paths under NAMES, in that order: the console without
// warnings, and the merged console with the warning line WARNED after the
// input line of input WARNED_AT.
WarnedRun step_order_run(const Names& names, const std::string& output,
                         const std::vector<std::int32_t>& steps, int warned_at,
                         const std::string& warned) {
    // Both texts grow together, one report per input, and differ only by the warning line.
    std::string console = "---\n";
    std::string merged = "---\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Byte counts add up over the run: input i reports the size of a one-block output plus i
        // further blocks.
        const std::string report = two_paths_report(
            names[i], output, steps[i],
            kTwoPathsOutputSize + kTwoPathsBlockSize * static_cast<std::int64_t>(i));
        console += report;
        // A warned_at of -1 matches no input, and then both texts come out equal.
        if (static_cast<int>(i) == warned_at) {
            const std::string line = input_line(names[i], output);
            merged += line + warned + report.substr(line.size());
        } else {
            merged += report;
        }
    }
    // The expected blocks follow the order of the arguments, not of the steps: a warning about the
    // order does not sort anything.
    return {.what = ::testing::PrintToString(names),
            .arguments = names,
            .inputs = two_paths_inputs(names),
            .console = {console, warned, 0},
            .merged = merged,
            .output = output,
            .output_bytes = two_paths_output(steps)};
}

// Each step is compared with the one just before it, not with the highest so far. In 10, 11, 8, 9
// only 11 to 8 is a decrease; 9 is still below 11 but follows 8, so nothing more is counted.
TEST(WarningTest, StepsOutOfOrderOncePerRun) {
    expect_warned_run(step_order_run({"run_10.ztp", "run_11.ztp", "run_8.ztp", "run_9.ztp"},
                                     "run__bin.ztp", {10, 11, 8, 9}, 2,
                                     step_order_warning("run_8.ztp (step 8) comes after "
                                                        "run_11.ztp (step 11)")));
    // The decreases are 10 to 2, 3 to 1 and 1 to 0. The first is named and the other two are
    // counted. The line stands at the second input, so that count has to be known before the later
    // inputs are reported.
    expect_warned_run(
        step_order_run({"run_10.ztp", "run_2.ztp", "run_3.ztp", "run_1.ztp", "run_0.ztp"},
                       "run__bin.ztp", {10, 2, 3, 1, 0}, 1,
                       step_order_warning("run_2.ztp (step 2) comes after run_10.ztp (step 10)",
                                          "2 more decreases follow")));
    // Here 7 to 6 is named and 6 to 4 is the single one left, which checks the singular wording.
    expect_warned_run(
        step_order_run({"p_5.ztp", "p_7.ztp", "p_6.ztp", "p_4.ztp"}, "p__bin.ztp", {5, 7, 6, 4}, 2,
                       step_order_warning("p_6.ztp (step 6) comes after p_7.ztp (step 7)",
                                          "1 more decrease follows")));
}

// Equal steps are no decrease, whether they come from names without a number or from one file
// given twice. In the last case the steps do fall, from -1 to -3, but the digits rise, and that
// must not warn either.
TEST(WarningTest, NoStepOrderWarningWithoutADecrease) {
    const struct {
        Names names;
        std::string output;
        std::vector<std::int32_t> steps;
    } cases[] = {
        {{"run_8.ztp", "run_9.ztp", "run_10.ztp"}, "run__bin.ztp", {8, 9, 10}},
        // Names without a number all have step 0.
        {{"a.ztp", "b.ztp", "c.ztp"}, "a_bin.ztp", {0, 0, 0}},
        {{"run_7.ztp", "run_7.ztp"}, "run__bin.ztp", {7, 7}},
        // A '-' that separates: the steps read -1, -2, -3, the digits increase.
        {{"run-0001.ztp", "run-0002.ztp", "run-0003.ztp"}, "run_bin.ztp", {-1, -2, -3}},
    };
    for (const auto& c : cases) {
        Names files = c.names;
        // An input given twice is one file in the sandbox. std::unique drops only neighbouring
        // duplicates, which is enough for the names here.
        files.erase(std::unique(files.begin(), files.end()), files.end());
        // An index of -1 and an empty line stand for a run without a warning.
        WarnedRun run = step_order_run(c.names, c.output, c.steps, -1, "");
        // Only the files to create are reduced; the arguments keep the repeated name, so the file
        // is converted twice.
        run.inputs = two_paths_inputs(files);
        expect_warned_run(run);
    }
}

// Each -f value on one input: the warning and refusal on standard error, the
// status, and the coordinates of the output when there is one.
TEST(WarningTest, ScalingRateValues) {
    struct Case {
        Arguments arguments;
        std::string warning;  // empty: none
        // Independent of the warning: "0x10" is both warned about, as its number ends after the 0,
        // and refused, as that number is 0.
        bool refused;
        float scale;  // of the output's coordinates, when not refused
    };
    const std::string no_number = "no number in it; the rate stays 1";
    // NUMBER is the text as it was typed, not the value printed again: "1e-3abc" must be quoted as
    // "1e-3".
    const auto partly = [](const std::string& number) {
        return "the rate is the number at its start, \"" + number + "\"; the rest is ignored";
    };
    // The value must survive as a float. 1e-50 is a number but becomes 0, and 1e39 lies above the
    // largest float, about 3.4e38, so both are refused without a warning. "inf" and "nan" count as
    // words without a number and leave the rate at 1. Blanks around a number, as in " 3 ", are no
    // reason to warn.
    const Case cases[] = {
        {{"-f", "2.5", "ex_12.ztp"}, "", false, 2.5f},
        {{"-f2.5", "ex_12.ztp"}, "", false, 2.5f},
        {{"ex_12.ztp", "-f", "-0.5"}, "", false, -0.5f},
        {{"-f", "-2", "ex_12.ztp"}, "", false, -2.0f},
        {{"-f", " 3 ", "ex_12.ztp"}, "", false, 3.0f},
        {{"-f", "1e3", "ex_12.ztp"}, "", false, 1000.0f},
        {{"-sf", "3", "ex_12.ztp"}, "", false, 3.0f},
        {{"-f", "1,5", "ex_12.ztp"}, "-f \"1,5\": " + partly("1"), false, 1.0f},
        {{"-f", "2.5abc", "ex_12.ztp"}, "-f \"2.5abc\": " + partly("2.5"), false, 2.5f},
        {{"-f", "1e-3abc", "ex_12.ztp"}, "-f \"1e-3abc\": " + partly("1e-3"), false, 1e-3f},
        {{"-f", "0x10", "ex_12.ztp"}, "-f \"0x10\": " + partly("0"), true, 0.0f},
        {{"-f", "inf", "ex_12.ztp"}, "-f \"inf\": " + no_number, false, 1.0f},
        {{"-f", "nan", "ex_12.ztp"}, "-f \"nan\": " + no_number, false, 1.0f},
        {{"-f", "word", "ex_12.ztp"}, "-f \"word\": " + no_number, false, 1.0f},
        {{"-f", "not-a-number", "ex_12.ztp"}, "-f \"not-a-number\": " + no_number, false, 1.0f},
        {{"-f", "", "ex_12.ztp"}, "-f \"\": " + no_number, false, 1.0f},
        {{"-f", "0", "ex_12.ztp"}, "", true, 0.0f},
        {{"-f", "-0.0", "ex_12.ztp"}, "", true, 0.0f},
        {{"-f", "1e-50", "ex_12.ztp"}, "", true, 0.0f},
        {{"-f", "1e39", "ex_12.ztp"}, "", true, 0.0f},
        {{"-f", "-1e39", "ex_12.ztp"}, "", true, 0.0f},
        // The last -f counts.
        {{"-f", "0", "-f", "2", "ex_12.ztp"}, "", false, 2.0f},
    };
    const std::string refusal = "riviro : scaling rate must be a finite number other than 0\n";
    for (const Case& c : cases) {
        for (const std::string& count : kThreadCounts) {
            SCOPED_TRACE(::testing::PrintToString(c.arguments) + " at " + count + " threads");
            Sandbox sandbox;
            sandbox.copy_fixture(kTwoPathsFixture, "ex_12.ztp");

            const ToolResult result = sandbox.run(c.arguments, threads(count));

            // The warning comes ahead of the refusal on standard error when a value earns both.
            const std::string warned = c.warning.empty() ? "" : warning(c.warning);
            if (c.refused) {
                // Refused before the run starts: nothing printed, nothing created.
                expect_console(result, {"", warned + refusal, 255});
                // The input is still the only file, so not even an empty output was created.
                EXPECT_EQ(sandbox.files(), Names{"ex_12.ztp"});
                // A refused run has no output file to read below.
                continue;
            }
            expect_console(result, {two_paths_console("ex_12.ztp", "ex__bin.ztp", 12), warned, 0});
            // A fresh copy for each run, because the loop below scales it in place.
            std::vector<Point> points = two_paths_points();
            for (Point& point : points) {
                // Only the first three values of a point are coordinates. The variables after them
                // keep their values, so the block's time stays 1 at any rate.
                for (int i = 0; i < 3; ++i) {
                    // Multiplied as floats, since the comparison is byte for byte: a product
                    // worked out in another precision could differ in its last bit.
                    point[i] *= c.scale;
                }
            }
            ParticleFileBuilder file;
            // The one case that bundles s with f, so the only one whose expected file is built
            // with swapped bytes.
            if (c.arguments[0] == "-sf") {
                file.swapped();
            }
            EXPECT_TRUE(same_bytes(file.header({"time(ZTP)", "u"}).block(12, 1.0f, points).bytes(),
                                   sandbox.read_file("ex__bin.ztp")));
        }
    }
}

// The rate is checked once the command line has been read: what ends the run
// while reading it comes first.
TEST(WarningTest, ScalingRateCheckedAfterTheCommandLine) {
    const std::string refusal = "riviro : scaling rate must be a finite number other than 0\n";
    // The rate 0 would be refused with status 255, yet the help still ends the run with status 0.
    expect_nothing_written({"-f", "0", "-h"}, {kUsage, "", 0});
    // The refusal line is missing from each of these three errors: the run is over before the rate
    // is looked at.
    expect_nothing_written({"-f", "0", "-x"}, {kUsage, "zuravavere: invalid option -- 'x'\n", 255});
    expect_nothing_written({"-f", "0", "-a"}, {"", kUsage + "riviro : unKnown option\n", 255});
    expect_nothing_written({"-f", "0", "a\x81.ztp"}, {kBrokenKanji, kBrokenKanji, 1});
    // Before "---" and before the check for an input.
    expect_nothing_written({"-f", "0"}, {"", refusal, 255});
    // The rate read here is 1, which passes the check. The run therefore gets as far as "---" and
    // ends at the missing input, with the warning already given.
    expect_nothing_written({"-f", "1,5"}, {"---\n",
                                           warning("-f \"1,5\": the rate is the number at its "
                                                   "start, \"1\"; the rest is ignored") +
                                               "riviro : no input file\n",
                                           255});
}

TEST(WarningTest, CoordinatesBeyondTheFloatRangeOnceScaled) {
    // 2e38 takes 2, 3 and 4 beyond the float range, not 1 or 0.25.
    std::vector<Point> points = two_paths_points();
    for (Point& point : points) {
        for (int i = 0; i < 3; ++i) {
            // A float product that is too large becomes infinity, which is what the output must
            // hold. The input files keep the unscaled points; only this expected copy is scaled.
            point[i] *= 2e38f;
        }
    }
    ParticleFileBuilder file;
    file.header({"time(ZTP)", "u"}).block(12, 1.0f, points).block(13, 1.0f, points);
    // The count belongs to one input, not to the run: both inputs hold the same points, so each
    // reports 3.
    const std::string overflow =
        " 3 coordinates beyond the float range once scaled by 2e+38, written as infinite";
    // The sizes are those of ordinary blocks, as an infinite value takes the same room as a finite
    // one: the second block adds 84 bytes to 340.
    const std::string first = two_paths_report("ex_12.ztp", "ex__bin.ztp", 12, 340);
    const std::string second = two_paths_report("ex_13.ztp", "ex__bin.ztp", 13, 424);
    // Serves for both reports, because the two input names are equally long.
    const std::size_t line = input_line("ex_12.ztp", "ex__bin.ztp").size();
    // Unlike the step order warning, this one is given for each input concerned, after that
    // input's own first line. The status stays 0 although infinite values were written.
    expect_warned_run(
        {.what = "-f 2e38",
         .arguments = {"-f", "2e38", "ex_12.ztp", "ex_13.ztp"},
         .inputs = two_paths_inputs({"ex_12.ztp", "ex_13.ztp"}),
         .console = {"---\n" + first + second,
                     warning("ex_12.ztp:" + overflow) + warning("ex_13.ztp:" + overflow), 0},
         .merged = "---\n" + first.substr(0, line) + warning("ex_12.ztp:" + overflow) +
                   first.substr(line) + second.substr(0, line) + warning("ex_13.ztp:" + overflow) +
                   second.substr(line),
         .output = "ex__bin.ztp",
         .output_bytes = file.bytes()});
}

// The converter's first whole block replaces an earlier output that held
// whole blocks: one warning, where the first input's warnings go, the same
// with both streams on one console at every thread count. A run that fails
// before then leaves that output as it was, and says nothing of replacing
// it; an earlier file of no whole block is replaced without a word.
TEST(WarningTest, ReplacingAnOutputThatHeldWholeBlocks) {
    const std::string replacing =
        "zuravavere: warning: replacing r__bin.ztp, which held 3 blocks (steps 1 to 3 as stored, "
        "first and last); zuravavere-append adds steps to a file\n";
    const std::string report = "---\n" + small_report("r_4.ztp", "r__bin.ztp", 4, 316);
    const std::string merged = "---\n" + input_line("r_4.ztp", "r__bin.ztp") + replacing +
                               step_report(4, "2.000000", 2) + byte_counts(kSmallInputSize, 316);
    for (const std::string& count : kThreadCounts) {
        SCOPED_TRACE("threads " + count);
        Sandbox sandbox;
        for (const char* name : {"r_1.ztp", "r_2.ztp", "r_3.ztp", "r_4.ztp"}) {
            sandbox.write_file(name, kSmallInput);
        }
        sandbox.write_file("r_5.ztp", kSmallHeader + "2\n0 0 0 1 2\n");
        const Bytes three = small_output({1, 2, 3});
        const std::string three_text(three.begin(), three.end());

        sandbox.write_file("r__bin.ztp", three_text);
        const ToolResult failed = sandbox.run({"r_5.ztp"}, threads(count));
        EXPECT_EQ(failed.exit_status, 1);
        EXPECT_EQ(failed.standard_error.find("replacing"), std::string::npos)
            << failed.standard_error;
        EXPECT_TRUE(same_bytes(three, sandbox.read_file("r__bin.ztp")));

        expect_console(sandbox.run({"r_4.ztp"}, threads(count)), {report, replacing, 0});
        EXPECT_TRUE(same_bytes(small_output({4}), sandbox.read_file("r__bin.ztp")));

        sandbox.write_file("r__bin.ztp", three_text);
        const ToolResult both = sandbox.run({"r_4.ztp"}, threads(count), Streams::merged);
        EXPECT_EQ(both.standard_output, merged);
        EXPECT_EQ(both.exit_status, 0);

        expect_console(sandbox.run({"r_4.ztp"}, threads(count)),
                       {report,
                        "zuravavere: warning: replacing r__bin.ztp, which held 1 block (step 4 "
                        "as stored); zuravavere-append adds steps to a file\n",
                        0});
        sandbox.write_file("r__bin.ztp", "notes\n");
        expect_console(sandbox.run({"r_4.ztp"}, threads(count)), {report, "", 0});
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
