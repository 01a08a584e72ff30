// Checks that many end-to-end tests make after a run: the console, the files
// left in the folder and the bytes of the output. Each check names what it
// compares, so a failure says which part of the run differs; the sandbox
// shows the command, and the caller's SCOPED_TRACE the case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run_tool.h"

namespace zuravavere::end_to_end {

using Names = std::vector<std::string>;

// What a run should show: both console streams and the exit status.
struct Console {
    std::string standard_output;
    std::string standard_error;
    int exit_status;
};

// Compares the two streams and the status one by one.
void expect_console(const ToolResult& result, const Console& expected);

// A run that ends with status 1 and MESSAGE after the CONSOLE lines on
// standard output, a pipe of its own: the message is repeated on standard
// error.
Console failed_with(const std::string& console, const std::string& message);

// A file in the folder before the run.
struct InputFile {
    std::string name;  // relative to the folder
    std::string content;
};
using InputFiles = std::vector<InputFile>;

// A run that writes an output file: the folder before it, the command, and
// everything the run should leave behind.
struct GoldenRun {
    std::string what;
    Names arguments;
    InputFiles inputs;
    Names environment = {};  // "NAME=value"; empty for most runs
    Console console;
    std::string output;  // the one file the run adds to the folder
    Bytes output_bytes;
};

// Runs each in a sandbox of its own that holds only its inputs, and checks
// the console, that the folder then holds the inputs and the output alone,
// and the bytes of the output.
void expect_golden_runs(const std::vector<GoldenRun>& runs);

// Saves the two-path fixture under each of NAMES.
InputFiles two_paths_inputs(const Names& names);

// ARGUMENTS run with ENVIRONMENT in a folder that holds the two-path fixture
// under each of INPUTS, show CONSOLE on standard output, nothing on standard
// error, end with status 0 and write the one block of the two paths as STEP
// into OUTPUT. Named after the arguments and the environment.
GoldenRun two_paths_run(const Names& arguments, const Names& inputs, const std::string& output,
                        std::int32_t step, const std::string& console,
                        const Names& environment = {});

// Saves the two-path fixture as ex_12.ztp in a sandbox of its own, runs
// ARGUMENTS there and checks the console and that the folder still holds
// ex_12.ztp alone.
void expect_nothing_written(const Names& arguments, const Console& console);

// The run created an output for its first input, INPUT, and removed it
// again, no whole block having reached it: the folder holds INPUT alone.
void expect_no_output_left(const Sandbox& sandbox, const std::string& input);

}  // namespace zuravavere::end_to_end
