// Inputs the tool refuses, and what stays in the output when it does.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

struct DataErrorCase {
    const char* what;
    // The whole content of bad_3.ztp, header included, so the line number that opens message
    // counts from the first header line.
    std::string text;
    // Printed after "Error: bad_3.ztp:".
    std::string message;
};

const std::string kHeader = "VIDUVOZADIV 1 0\nvariables\n2\nTime\nu\n";
const std::string kTaggedHeader = "VIDUVOZADIV 2 0\ntags\n1\ninjector A\nvariables\n2\nTime\nu\n";

TEST(DataErrorTest, NamesTheLineAndWhatWasFound) {
    const DataErrorCase cases[] = {
        {"too few numbers", kHeader + "2\n0 0 0 0.5 10\n1 2 3 1.5\n",
         "8: expected 5 numbers on a point line, found 4"},
        {"too few numbers at the end of the file", kHeader + "2\n0 0 0 0.5 10\n1 2 3 1.5",
         "8: expected 5 numbers on a point line, found 4"},
        {"a point spread over two lines", kHeader + "1\n0 0 0\n0.5 10\n",
         "7: expected 5 numbers on a point line, found 3"},
        {"too many numbers", kHeader + "2\n0 0 0 0.5 10\n1 2 3 1.5 20 99\n",
         "8: expected 5 numbers on a point line, found 6"},
        {"a word among the numbers", kHeader + "2\n0 0 0 0.5 10\n1 2 abc 1.5 20\n",
         "8: expected a number on a point line, found \"abc 1.5 20\""},
        {"an infinity", kHeader + "1\n0 0 0 inf 10\n",
         "7: expected a number on a point line, found \"inf 10\""},
        {"a hexadecimal number", kHeader + "1\n0x1 0 0 0.5 10\n",
         "7: expected a number on a point line, found \"x1 0 0 0.5 10\""},
        {"found text cut and escaped",
         kHeader + "1\n0 0 0 0.5 \x01"
                   "abcdefghijklmnopqrstuvwxyz0123456789\n",
         "7: expected a number on a point line, found \"\\x01abcdefghijklmnopqrstuvwxyz01234\""},
        {"more points announced than the file holds",
         kHeader + "2\n0 0 0 0.5 10\n1 2 3 1.5 20\n3\n-1 0.25 4 1 30\n",
         "9: expected 3 points in the path, found 1"},
        {"a last path cut short before its line end",
         kHeader + "2\n0 0 0 0.5 10\n1 2 3 1.5 20\n3\n-1 0.25 4 1 30",
         "9: expected 3 points in the path, found 1"},
        {"a short path in the middle", kHeader + "3\n0 0 0 0.5 10\n1\n1 2 3 1.5 20\n",
         "8: expected 5 numbers on a point line, found 1"},
        {"a negative last count", kTaggedHeader + "1 1\n0 0 0 0.5 10\n-1\n",
         "11: expected a point count, found \"-1\""},
        {"a negative point count", kHeader + "-2\n0 0 0 0.5 10\n1 2 3 1.5 20\n",
         "6: expected a point count, found \"-2\""},
        {"a point count that is not a number", kHeader + "two\n0 0 0 0.5 10\n",
         "6: expected a point count, found \"two\""},
        {"a point count beyond 32 bits", kHeader + "4294967297\n0 0 0 0.5 10\n",
         "6: expected a point count, found \"4294967297\""},
        {"content after the point count", kHeader + "1 7\n0 0 0 0.5 10\n",
         "6: expected the end of the line after the point count, found \"7\""},
        {"a variable count that is not a number", "VIDUVOZADIV 1 0\nvariables\ntwo\nTime\nu\n",
         "3: expected a variable count, found \"two\""},
        {"a negative variable count", "VIDUVOZADIV 1 0\nvariables\n-2\nTime\nu\n",
         "3: expected a variable count, found \"-2\""},
        {"no variable count", "VIDUVOZADIV 1 0\nvariables\n",
         "2: expected a variable count, found end of file"},
        {"the file ends among the names", "VIDUVOZADIV 1 0\nvariables\n3\nTime\nu\n",
         "3: expected 3 variable names, found 2"},
        {"a tag count that is not a number", "VIDUVOZADIV 2 0\ntags\nnone\nvariables\n",
         "3: expected a tag count, found \"none\""},
        {"a negative tag count", "VIDUVOZADIV 2 0\ntags\n-1\nvariables\n2\nTime\nu\n",
         "3: expected a tag count, found \"-1\""},
        {"the file ends among the tags", "VIDUVOZADIV 2 0\ntags\n2\ninjector A\n",
         "3: expected 2 tag lines, found 1"},
        {"no tag number", kTaggedHeader + "1 x\n0 0 0 0.5 10\n",
         "9: expected a tag number, found \"x\""},
        {"no tag number before the point line", kTaggedHeader + "1\n0 0 0 0.5 10\n",
         "10: expected the end of the line after the tag number, found \"0 0 0.5 10\""},
        {"content after the tag number", kTaggedHeader + "1 4 extra\n0 0 0 0.5 10\n",
         "9: expected the end of the line after the tag number, found \"extra\""},
        {"CRLF line ends stay out of the found text", kHeader + "1\r\n0 0 0 0.5 x\r\n",
         "7: expected a number on a point line, found \"x\""},
    };
    for (const DataErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so that an output left by one case cannot hide what the
        // next one does.
        Sandbox sandbox;
        sandbox.write_file("bad_3.ztp", c.text);

        const ToolResult result = sandbox.run({"bad_3.ztp"});

        // The input line comes before the error because it is printed before the content is
        // judged. The output name is made from the input's name, with the step digits gone:
        // bad_3.ztp gives bad__bin.ztp.
        expect_console(result, failed_with("---\n" + input_line("bad_3.ztp", "bad__bin.ztp"),
                                           "Error: bad_3.ztp:" + c.message + "\n"));
        // Nothing of the failed first input reached the file, which the run created.
        expect_no_output_left(sandbox, "bad_3.ztp");
    }
}

// The bad file is third of four. The two blocks before it must survive byte for byte, the failing
// block must be cut off whole, and the good file after it must not be converted.
TEST(DataErrorTest, LaterInputLeavesTheEarlierBlocksOnly) {
    // Small, and big enough that part of the failing block has reached the disk.
    std::string big = kHeader + "70000\n";
    for (int i = 0; i < 70000; ++i) {
        big += std::to_string(i) + ".5 1 2 0.5 3\n";
    }
    const std::string cases[] = {
        kHeader + "2\n0 0 0 0.5 10\n1 2 3 1.5\n",
        big.substr(0, big.size() - 3) + "\n",  // the last point loses its last number
    };
    for (const std::string& bad : cases) {
        // The size tells the two cases apart, 60 bytes against more than a million; the text
        // itself would flood a failure message.
        SCOPED_TRACE(bad.size());
        Sandbox sandbox;
        sandbox.copy_fixture(kTwoPathsFixture, "ex_12.ztp");
        sandbox.copy_fixture(kTwoPathsFixture, "ex_13.ztp");
        sandbox.write_file("bad_3.ztp", bad);
        // A good input that appears in neither the expected console nor the expected output, which
        // shows that the run ends at the bad one.
        sandbox.copy_fixture(kTwoPathsFixture, "ex_14.ztp");

        const ToolResult result = sandbox.run({"ex_12.ztp", "ex_13.ztp", "bad_3.ztp", "ex_14.ztp"});

        const std::string line = bad.size() < 1000 ? "8" : "70006";
        const std::string message =
            "Error: bad_3.ztp:" + line + ": expected 5 numbers on a point line, found 4\n";
        // Step 3 after 13: warned about once the input's turn has come.
        expect_console(
            result,
            {"---\n" + two_paths_report("ex_12.ztp", "ex__bin.ztp", 12, 340) +
                 two_paths_report("ex_13.ztp", "ex__bin.ztp", 13, 424) +
                 input_line("bad_3.ztp", "ex__bin.ztp") + message,
             step_order_warning("bad_3.ztp (step 3) comes after ex_13.ztp (step 13)") + message,
             1});
        // An exact comparison, so even a few bytes left over from the failing block would show.
        EXPECT_TRUE(same_bytes(two_paths_output({12, 13}), sandbox.read_file("ex__bin.ztp")));
    }
}

// Content refused at the header, each with and without -v. The refusal must be the same in both
// modes; debug mode only adds the trace.
TEST(FormatErrorTest, NotAParticleFile) {
    struct Case {
        std::string text;
        std::string trace;  // the three header lines of debug mode
    };
    // A field that is missing or not a number is traced as 0, while a readable one keeps its
    // value, even -1. The last two cases trace 1 and 0 just as an accepted header does, so the
    // trace alone does not tell why a file was refused.
    const Case cases[] = {
        {"", "PART: \nMAJOR_VERSION_BIN: 0\nMINOR_VERSION: 0\n"},
        {" \n\t\n", "PART: \nMAJOR_VERSION_BIN: 0\nMINOR_VERSION: 0\n"},
        {"VIDUVOZADIV 3 0\nvariables\n2\nTime\nu\n",
         "PART: VIDUVOZADIV\nMAJOR_VERSION_BIN: 3\nMINOR_VERSION: 0\n"},
        {"VIDUVOZADIV 0 7\nvariables\n2\nTime\nu\n",
         "PART: VIDUVOZADIV\nMAJOR_VERSION_BIN: 0\nMINOR_VERSION: 7\n"},
        {"VIDUVOZADIV -1 0\n", "PART: VIDUVOZADIV\nMAJOR_VERSION_BIN: -1\nMINOR_VERSION: 0\n"},
        {"VIDUVOZADIV one 0\n", "PART: VIDUVOZADIV\nMAJOR_VERSION_BIN: 0\nMINOR_VERSION: 0\n"},
        {"VIDUVOZADIV 1 x\n", "PART: VIDUVOZADIV\nMAJOR_VERSION_BIN: 1\nMINOR_VERSION: 0\n"},
        {"VIDUVOZADIV 1", "PART: VIDUVOZADIV\nMAJOR_VERSION_BIN: 1\nMINOR_VERSION: 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const bool debug : {false, true}) {
            Sandbox sandbox;
            sandbox.write_file("e_1.ztp", c.text);
            std::vector<std::string> arguments = {"e_1.ztp"};
            if (debug) {
                // The option goes in front of the input name.
                arguments.insert(arguments.begin(), "-v");
            }

            const ToolResult result = sandbox.run(arguments);

            // The trace belongs between the input line and the refusal: the header is printed
            // first and judged afterwards.
            expect_console(result, failed_with("---\n" + input_line("e_1.ztp", "e__bin.ztp") +
                                                   (debug ? c.trace : ""),
                                               kNotParticleFile));
            // Created for the first input, and removed again.
            expect_no_output_left(sandbox, "e_1.ztp");
        }
    }
}

// An empty later input. Its step comes from its name, so the order warning for 1 after 12 is given
// although the file holds nothing.
TEST(FormatErrorTest, NotAParticleFileAfterOthersKeepsTheirBlocks) {
    Sandbox sandbox;
    sandbox.copy_fixture(kTwoPathsFixture, "ex_12.ztp");
    sandbox.write_file("e_1.ztp", "");

    const ToolResult result = sandbox.run({"ex_12.ztp", "e_1.ztp"});

    // The refusal is expected on standard output and on standard error, the warning on standard
    // error alone. The output keeps the name taken from the first input.
    expect_console(result, {"---\n" + two_paths_report("ex_12.ztp", "ex__bin.ztp", 12, 340) +
                                input_line("e_1.ztp", "ex__bin.ztp") + kNotParticleFile,
                            step_order_warning("e_1.ztp (step 1) comes after ex_12.ztp (step 12)") +
                                kNotParticleFile,
                            1});
    EXPECT_TRUE(same_bytes(two_paths_output(12), sandbox.read_file("ex__bin.ztp")));
}

// Names that come close to Time must not pass for it: one has a digit in place of a letter, the
// other a space inside.
TEST(FormatErrorTest, NoTimeVariable) {
    Sandbox sandbox;
    sandbox.write_file("notime_1.ztp",
                       "VIDUVOZADIV 1 0\nvariables\n2\nT1ME\nTim e\n1\n0 0 0 1 2\n");

    // Debug mode is on so that the names are seen as the tool compares them, in lower case.
    const ToolResult result = sandbox.run({"-v", "notime_1.ztp"});

    // No line end follows either name in the trace, so the second LLVER and then the error message
    // run straight on.
    expect_console(result,
                   failed_with("---\n" + input_line("notime_1.ztp", "notime__bin.ztp") +
                                   "PART: VIDUVOZADIV\nMAJOR_VERSION_BIN: 1\nMINOR_VERSION: "
                                   "0\nNLABEL: 2\nLLVER[0]: t1meLLVER[1]: tim e",
                               kNoTimeVariable));
    expect_no_output_left(sandbox, "notime_1.ztp");
}

TEST(FormatErrorTest, LaterInputWithAnotherVariableCount) {
    Sandbox sandbox;
    sandbox.copy_fixture(kTwoPathsFixture, "ex_12.ztp");
    // Valid by itself, with six numbers for three variables. It is refused only because the first
    // input has two, and so the message carries no line number.
    sandbox.write_file("three_5.ztp",
                       "VIDUVOZADIV 1 0\nvariables\n3\nTime\nu\nv\n1\n0 0 0 1 2 3\n");
    sandbox.copy_fixture(kTwoPathsFixture, "ex_13.ztp");

    const ToolResult result = sandbox.run({"ex_12.ztp", "three_5.ztp", "ex_13.ztp"});

    const std::string message = "Error: three_5.ztp: has 3 variables, the first input has 2\n";
    // ex_13.ztp is not reached, so the expected console ends with the refusal and the output holds
    // the block of step 12 alone.
    expect_console(
        result,
        {"---\n" + two_paths_report("ex_12.ztp", "ex__bin.ztp", 12, 340) +
             input_line("three_5.ztp", "ex__bin.ztp") + message,
         step_order_warning("three_5.ztp (step 5) comes after ex_12.ztp (step 12)") + message, 1});
    EXPECT_TRUE(same_bytes(two_paths_output(12), sandbox.read_file("ex__bin.ztp")));
}

// The output name is worked out and printed before the input is opened, so the input line appears
// even for a missing file. Open errors end with status 255, not the 1 of refused content.
TEST(OpenErrorTest, MissingFirstInputCreatesNoOutput) {
    expect_nothing_written({"missing_1.ztp", "ex_12.ztp"},
                           {"---\n" + input_line("missing_1.ztp", "missing__bin.ztp"),
                            "zuravavere: missing_1.ztp: No such file or directory\n"
                            "riviro : input file open error\n",
                            255});
}

TEST(OpenErrorTest, OutputThatCannotBeCreated) {
    Sandbox sandbox;
    sandbox.copy_fixture(kTwoPathsFixture, "ex_12.ztp");
    // A folder that already bears the output's name makes creating the file fail, whatever rights
    // the test runs with.
    std::filesystem::create_directory(sandbox.folder() / "ex__bin.ztp");

    const ToolResult result = sandbox.run({"ex_12.ztp"});

    expect_console(result, {"---\n" + input_line("ex_12.ztp", "ex__bin.ztp"),
                            "zuravavere: ex__bin.ztp: Is a directory\n"
                            "riviro : output file open error\n",
                            255});
    // The input is the only file expected here, so the failed run left nothing beside it.
    EXPECT_EQ(sandbox.files(), (Names{"ex_12.ztp"}));
}

// A later input that cannot be opened ends the run instead of being skipped: ex_14.ztp exists but
// is not converted.
TEST(OpenErrorTest, MissingLaterInputStopsTheRun) {
    Sandbox sandbox;
    sandbox.copy_fixture(kTwoPathsFixture, "ex_12.ztp");
    sandbox.copy_fixture(kTwoPathsFixture, "ex_14.ztp");

    const ToolResult result = sandbox.run({"ex_12.ztp", "missing_13.ztp", "ex_14.ztp"});

    // Unlike refused content, an open error is expected on standard error only. There is no order
    // warning, since step 13 follows 12.
    expect_console(result, {"---\n" + two_paths_report("ex_12.ztp", "ex__bin.ztp", 12, 340) +
                                input_line("missing_13.ztp", "ex__bin.ztp"),
                            "zuravavere: missing_13.ztp: No such file or directory\n"
                            "riviro : input file open error\n",
                            255});
    // The block finished before the failure stays whole, even though the run ends with an error.
    EXPECT_TRUE(same_bytes(two_paths_output(12), sandbox.read_file("ex__bin.ztp")));
}

}  // namespace
}  // namespace zuravavere::end_to_end
