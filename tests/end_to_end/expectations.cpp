#include "expectations.h"

#include <algorithm>

#include "expected_output.h"

namespace zuravavere::end_to_end {

namespace {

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

void expect_example_converted(const Sandbox& sandbox, const ToolResult& result,
                              const ExampleConversion& conversion, const std::string& console,
                              const Names& other_files) {
    expect_console(result, {console, "", 0});
    Names files = other_files;
    files.push_back(conversion.input);
    files.push_back(conversion.output);
    expect_files(sandbox, files);
    EXPECT_TRUE(
        same_bytes(worked_example_output(conversion.step), sandbox.read_file(conversion.output)))
        << "bytes of " << conversion.output;
}

void expect_example_converted_alone(const Names& arguments, const ExampleConversion& conversion,
                                    const std::string& console, const Names& environment) {
    Sandbox sandbox;
    sandbox.copy_fixture(kWorkedExample, conversion.input);

    const ToolResult result = sandbox.run(arguments, environment);

    expect_example_converted(sandbox, result, conversion, console);
}

void expect_nothing_written(const Names& arguments, const Console& console) {
    Sandbox sandbox;
    sandbox.copy_fixture(kWorkedExample, "ex_12.ztp");

    const ToolResult result = sandbox.run(arguments);

    expect_console(result, console);
    expect_files(sandbox, {"ex_12.ztp"});
}

void expect_output_left_empty(const Sandbox& sandbox, const std::string& input,
                              const std::string& output) {
    expect_files(sandbox, {input, output});
    EXPECT_TRUE(same_bytes({}, sandbox.read_file(output))) << "bytes of " << output;
}

}  // namespace zuravavere::end_to_end
