/*
 * Runs the converter in fresh sandboxes and compares what it printed and left behind with what a
 * test expects. A golden run is plain data: two_paths_run() builds it without touching the disk,
 * and expect_golden_runs() later writes its inputs, runs the command and checks the result. The
 * checks do not stop at the first mismatch, so one run can report several differences.
 */
#include "expectations.h"

#include <algorithm>

#include "expected_output.h"

namespace zuravavere::end_to_end {

namespace {

// NAMES is taken by value so that it can be sorted here; callers may list files in any order, but
// must name every one.
void expect_files(const Sandbox& sandbox, Names names) {
    std::sort(names.begin(), names.end());
    EXPECT_EQ(sandbox.files(), names) << "files in the folder";
}

}  // namespace

void expect_console(const ToolResult& result, const Console& expected) {
    EXPECT_EQ(result.standard_output, expected.standard_output) << "standard output";
    EXPECT_EQ(result.standard_error, expected.standard_error) << "standard error";
    EXPECT_EQ(result.exit_status, expected.exit_status) << "exit status";
}

// Nothing is added between or after the parts, so both strings must bring their own line ends.
Console failed_with(const std::string& console, const std::string& message) {
    return {console + message, message, 1};
}

void expect_golden_runs(const std::vector<GoldenRun>& runs) {
    for (const GoldenRun& run : runs) {
        SCOPED_TRACE(run.what);
        Sandbox sandbox;
        // The output is expected beside the inputs, so a run that leaves any further file fails.
        Names files = {run.output};
        for (const InputFile& input : run.inputs) {
            sandbox.write_file(input.name, input.content);
            files.push_back(input.name);
        }

        const ToolResult result = sandbox.run(run.arguments, run.environment);

        expect_console(result, run.console);
        expect_files(sandbox, files);
        EXPECT_TRUE(same_bytes(run.output_bytes, sandbox.read_file(run.output)))
            << "bytes of " << run.output;
    }
}

// Only builds the list, giving each name a copy of the same text; the files are written when the
// run is carried out.
InputFiles two_paths_inputs(const Names& names) {
    const std::string text = fixture_text(kTwoPathsFixture);
    InputFiles inputs;
    for (const std::string& name : names) {
        inputs.push_back({name, text});
    }
    return inputs;
}

GoldenRun two_paths_run(const Names& arguments, const Names& inputs, const std::string& output,
                        std::int32_t step, const std::string& console, const Names& environment) {
    std::string what = ::testing::PrintToString(arguments);
    if (!environment.empty()) {
        what += " with " + ::testing::PrintToString(environment);
    }
    // Designated initializers must follow the order in which GoldenRun declares its members.
    return {.what = what,
            .arguments = arguments,
            .inputs = two_paths_inputs(inputs),
            .environment = environment,
            .console = {console, "", 0},
            .output = output,
            .output_bytes = two_paths_output(step)};
}

void expect_nothing_written(const Names& arguments, const Console& console) {
    Sandbox sandbox;
    sandbox.copy_fixture(kTwoPathsFixture, "ex_12.ztp");

    const ToolResult result = sandbox.run(arguments);

    expect_console(result, console);
    // Both a new file and the loss of the input would fail here.
    expect_files(sandbox, {"ex_12.ztp"});
}

void expect_no_output_left(const Sandbox& sandbox, const std::string& input) {
    expect_files(sandbox, {input});
}

}  // namespace zuravavere::end_to_end
