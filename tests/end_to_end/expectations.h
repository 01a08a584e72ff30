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

// The worked example saved as INPUT and converted into OUTPUT as step STEP.
struct ExampleConversion {
    std::string input;
    std::string output;
    std::int32_t step;
};

// The input that most runs use.
inline const ExampleConversion kExample12 = {"ex_12.ztp", "ex__bin.ztp", 12};

// RESULT converted the worked example completely: CONSOLE on standard output,
// nothing on standard error, status 0, the input, the output and OTHER_FILES
// in the folder, and the one block of the worked example in the output.
void expect_example_converted(const Sandbox& sandbox, const ToolResult& result,
                              const ExampleConversion& conversion, const std::string& console,
                              const Names& other_files = {});

// Saves the worked example as conversion.input in a sandbox of its own, runs
// ARGUMENTS with ENVIRONMENT there and checks, as expect_example_converted
// does, that it was converted and nothing else is in the folder.
void expect_example_converted_alone(const Names& arguments, const ExampleConversion& conversion,
                                    const std::string& console, const Names& environment = {});

// Saves the worked example as ex_12.ztp in a sandbox of its own, runs
// ARGUMENTS there and checks the console and that the folder still holds
// ex_12.ztp alone.
void expect_nothing_written(const Names& arguments, const Console& console);

// The run created OUTPUT for its first input, INPUT, and left it empty: the
// folder holds these two files and nothing else.
void expect_output_left_empty(const Sandbox& sandbox, const std::string& input,
                              const std::string& output);

}  // namespace zuravavere::end_to_end
