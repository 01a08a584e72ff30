// Conversions that succeed: the binary file and the console report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

std::string with_crlf(const std::string& text) {
    std::string converted;
    for (const char c : text) {
        if (c == '\n') {
            converted.push_back('\r');
        }
        converted.push_back(c);
    }
    return converted;
}

// The worked example's text, for tests that change a few bytes of it.
const std::string kExampleText =
    "VIDUVOZADIV 1 0\nvariables\n2\nTime\nu\n"
    "2\n0.0 0.0 0.0 0.5 10.0\n1.0 2.0 3.0 1.5 20.0\n"
    "1\n-1.0 0.25 4.0 1.0 30.0\n";

// Writes TEXT as ex_12.ztp and checks that it converts exactly as the worked
// example does; the read-bytes line counts the file's raw bytes up to a 0x1A byte.
void expect_read_as_worked_example(const std::string& text) {
    const std::int64_t bytes_read =
        static_cast<std::int64_t>(std::min(text.find('\x1A'), text.size()));
    Sandbox sandbox;
    sandbox.write_file("ex_12.ztp", text);

    const ToolResult result = sandbox.run({"ex_12.ztp"});

    expect_example_converted(sandbox, result, kExample12,
                             "---\n" + input_line("ex_12.ztp", "ex__bin.ztp") +
                                 step_report(12, "1.000000", 3) + byte_counts(bytes_read, 340));
}

TEST(WorkedExampleTest, OneInputGivesHeaderAndOneBlock) {
    Sandbox sandbox;
    sandbox.copy_fixture(kWorkedExample, "ex_12.ztp");

    const ToolResult result = sandbox.run({"ex_12.ztp"});

    expect_console(
        result,
        {"---\n"
         "Input File:ex_12.ztp   --->  Output File:ex__bin.ztp\n"
         " ------------------------------------------------\n"
         " time_step 12   TIME=1.000000  TOTAL_PTCL=3\n"
         "104 \x83\x6F\x83\x43\x83\x67\x93\xC7\x82\xDD\x82\xDC\x82\xB5\x82\xBD\n"
         "340 \x83\x6F\x83\x43\x83\x67\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD\n",
         "", 0});
    EXPECT_EQ(sandbox.files(), (Names{"ex_12.ztp", "ex__bin.ztp"}));

    // Spelled out field by field rather than through header() and block().
    ParticleFileBytes file;
    file.word(0x00010203).fixed80("VIDUVOZADIV").int32(1).int32(1).int32(2);
    file.fixed80("time(ZTP)").fixed80("u");
    file.int32(12).real(1.0f).int32(3);
    file.int32(1).real(0.0f).real(0.0f).real(0.0f).real(0.5f).real(10.0f);
    file.int32(2).real(1.0f).real(2.0f).real(3.0f).real(1.5f).real(20.0f);
    file.int32(3).real(-1.0f).real(0.25f).real(4.0f).real(1.0f).real(30.0f);
    const Bytes& expected = file.bytes();
    ASSERT_EQ(expected.size(), 340u);
    const Bytes actual = sandbox.read_file("ex__bin.ztp");
    EXPECT_TRUE(same_bytes(expected, actual));
    EXPECT_TRUE(same_bytes(expected, worked_example_output(12)));
    // Magic and step number in little-endian order.
    ASSERT_GE(actual.size(), 260u);
    EXPECT_EQ(Bytes(actual.begin(), actual.begin() + 4), (Bytes{0x03, 0x02, 0x01, 0x00}));
    EXPECT_EQ(Bytes(actual.begin() + 256, actual.begin() + 260), (Bytes{0x0C, 0x00, 0x00, 0x00}));
}

TEST(WorkedExampleTest, DebugModeTracesReadingAndWriting) {
    Sandbox sandbox;
    sandbox.copy_fixture(kWorkedExample, "ex_12.ztp");

    const ToolResult result = sandbox.run({"-v", "ex_12.ztp"});

    // The name lines carry no line end, so they run into the next line.
    expect_console(
        result,
        {"---\n"
         "Input File:ex_12.ztp   --->  Output File:ex__bin.ztp\n"
         "PART: VIDUVOZADIV\n"
         "MAJOR_VERSION_BIN: 1\n"
         "MINOR_VERSION: 0\n"
         "NLABEL: 2\n"
         "LLVER[0]: time(ZTP)LLVER[1]: uTOTAL_PTCL: 3\n"
         "writing...\n"
         ".................\n"
         "ZT_MAGIC: 66051\n"
         "PART: VIDUVOZADIV\n"
         "MAJOR_VERSION_BIN: 1\n"
         "MINOR_VERSION: 1\n"
         "NLABEL: 2\n"
         "LLVER[0]: time(ZTP)\n"
         "LLVER[1]: u\n"
         " ------------------------------------------------\n"
         " time_step 12   TIME=1.000000  TOTAL_PTCL=3\n"
         "104 \x83\x6F\x83\x43\x83\x67\x93\xC7\x82\xDD\x82\xDC\x82\xB5\x82\xBD\n"
         "340 \x83\x6F\x83\x43\x83\x67\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD\n",
         "", 0});
    EXPECT_TRUE(same_bytes(worked_example_output(12), sandbox.read_file("ex__bin.ztp")));
}

// An input of one variable, time, and what a run reads from it.
struct SmallInput {
    std::string text;
    std::vector<Point> points;
    float time;             // the mean of the point times
    const char* time_text;  // the same as "%f" shows it
};

// Inputs of one, two and one points.
const SmallInput kStep100 = {"VIDUVOZADIV 1 0\nvariables\n1\ntime\n1\n1.0 2.0 3.0 4.0\n",
                             {{1.0f, 2.0f, 3.0f, 4.0f}},
                             4.0f,
                             "4.000000"};
const SmallInput kStep200 = {
    "VIDUVOZADIV 1 0\nvariables\n1\ntime\n2\n5.0 6.0 7.0 2.0\n8.0 9.0 10.0 4.0\n",
    {{5.0f, 6.0f, 7.0f, 2.0f}, {8.0f, 9.0f, 10.0f, 4.0f}},
    3.0f,
    "3.000000"};
const SmallInput kStepMinus5 = {"VIDUVOZADIV 1 0\nvariables\n1\ntime\n1\n11.0 12.0 13.0 5.0\n",
                                {{11.0f, 12.0f, 13.0f, 5.0f}},
                                5.0f,
                                "5.000000"};

// One input of a series: the name it is saved and given under, what it
// holds, the step its name gives and the size of the output after its block.
struct SeriesInput {
    std::string name;
    const SmallInput& input;
    std::int32_t step;
    std::int64_t written;
};

// Saves the inputs under their names and converts them in that order.
ToolResult run_series(Sandbox& sandbox, const std::vector<SeriesInput>& series) {
    std::vector<std::string> arguments;
    for (const SeriesInput& one : series) {
        sandbox.write_file(one.name, one.input.text);
        arguments.push_back(one.name);
    }
    return sandbox.run(arguments);
}

// The console of that run, which writes into OUTPUT.
std::string series_console(const std::vector<SeriesInput>& series, const std::string& output) {
    std::string console = "---\n";
    for (const SeriesInput& one : series) {
        console += input_line(one.name, output) +
                   step_report(one.step, one.input.time_text,
                               static_cast<std::int32_t>(one.input.points.size())) +
                   byte_counts(static_cast<std::int64_t>(one.input.text.size()), one.written);
    }
    return console;
}

// The output of that run: the header of the one variable and a block per input.
Bytes series_output(const std::vector<SeriesInput>& series) {
    ParticleFileBytes file;
    file.header({"time(ZTP)"});
    for (const SeriesInput& one : series) {
        file.block(one.step, one.input.time, one.input.points);
    }
    return file.bytes();
}

TEST(SeriesTest, OneBlockPerInputInCommandLineOrder) {
    // Header 96 + 80; blocks 12 + 20 per point.
    const std::vector<SeriesInput> series = {
        {"run_0100.ztp", kStep100, 100, 208},
        {"run_0200.ztp", kStep200, 200, 260},
        {"run-0005.ztp", kStepMinus5, -5, 292},
    };
    Sandbox sandbox;

    const ToolResult result = run_series(sandbox, series);

    expect_console(result, {series_console(series, "run__bin.ztp"), "", 0});
    EXPECT_EQ(sandbox.files(),
              (Names{"run-0005.ztp", "run_0100.ztp", "run_0200.ztp", "run__bin.ztp"}));
    EXPECT_TRUE(same_bytes(series_output(series), sandbox.read_file("run__bin.ztp")));
}

TEST(SeriesTest, NoSortingByStepNumber) {
    const std::vector<SeriesInput> series = {
        {"run_0200.ztp", kStep200, 200, 228},
        {"run_0100.ztp", kStep100, 100, 260},
    };
    Sandbox sandbox;

    const ToolResult result = run_series(sandbox, series);

    expect_console(result, {series_console(series, "run__bin.ztp"), "", 0});
    EXPECT_TRUE(same_bytes(series_output(series), sandbox.read_file("run__bin.ztp")));
}

TEST(SeriesTest, OutputLandsBesideTheFirstInputAndKeepsItsName) {
    const std::vector<SeriesInput> series = {
        {"dir/p-0005.ztp", kStepMinus5, -5, 208},
        {"run_0100.ztp", kStep100, 100, 240},
    };
    Sandbox sandbox;

    const ToolResult result = run_series(sandbox, series);

    expect_console(result, {series_console(series, "dir/p_bin.ztp"), "", 0});
    EXPECT_EQ(sandbox.files(), (Names{"dir/p-0005.ztp", "dir/p_bin.ztp", "run_0100.ztp"}));
    EXPECT_TRUE(same_bytes(series_output(series), sandbox.read_file("dir/p_bin.ztp")));
}

TEST(SeriesTest, DebugModeTracesTheHeaderOnlyForTheFirstInput) {
    Sandbox sandbox;
    sandbox.copy_fixture(kWorkedExample, "ex_12.ztp");
    sandbox.copy_fixture(kWorkedExample, "ex_13.ztp");

    const ToolResult result = sandbox.run({"-v", "ex_12.ztp", "ex_13.ztp"});

    expect_console(result,
                   {"---\n" + worked_example_debug_report("ex_12.ztp", "ex__bin.ztp", 12, 340) +
                        input_line("ex_13.ztp", "ex__bin.ztp") + kWorkedExampleReadingTrace +
                        step_report(13, "1.000000", 3) + byte_counts(kWorkedExampleSize, 424),
                    "", 0});
    EXPECT_TRUE(same_bytes(worked_example_output({12, 13}), sandbox.read_file("ex__bin.ztp")));
}

TEST(SeriesTest, NoFixedLimitOnTheNumberOfInputs) {
    Sandbox sandbox;
    std::vector<std::string> arguments;
    std::string console = "---\n";
    std::vector<std::int32_t> steps;
    std::int64_t written = 256;
    for (int step = 1; step <= 300; ++step) {
        const std::string name = "s_" + std::to_string(step) + ".ztp";
        sandbox.copy_fixture(kWorkedExample, name);
        arguments.push_back(name);
        written += 84;
        console += worked_example_report(name, "s__bin.ztp", step, written);
        steps.push_back(step);
    }

    const ToolResult result = sandbox.run(arguments);

    expect_console(result, {console, "", 0});
    EXPECT_TRUE(same_bytes(worked_example_output(steps), sandbox.read_file("s__bin.ztp")));
}

TEST(TextInputTest, CrlfLineEndsReadLikeLf) {
    expect_read_as_worked_example(with_crlf(kExampleText));
}

TEST(TextInputTest, ByteOneAEndsTheInput) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<Point> points;
        const char* time_text;
        float time;
    };
    const std::string before_last_path =
        "VIDUVOZADIV 1 0\nvariables\n2\nTime\nu\n"
        "2\n0.0 0.0 0.0 0.5 10.0\n1.0 2.0 3.0 1.5 20.0\n";
    const std::vector<Point>& all = worked_example_points();
    const Case cases[] = {
        {"after the last line", kExampleText + "\x1A" + "1\n9 9 9 9 9\n", all, "1.000000", 1.0f},
        {"after the last count",
         before_last_path + "1\n\x1A-1.0 0.25 4.0 1.0 30.0\n",
         {all[0], all[1]},
         "1.000000",
         1.0f},
        {"inside a number",
         before_last_path + "1\n-1.0 0.25 4.0 0.5 3\x1A"
                            "0.0\n",
         {all[0], all[1], {-1.0f, 0.25f, 4.0f, 0.5f, 3.0f}},
         "0.833333",
         2.5f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        sandbox.write_file("ex_12.ztp", c.text);

        const ToolResult result = sandbox.run({"ex_12.ztp"});

        const auto count = static_cast<std::int32_t>(c.points.size());
        const Bytes expected =
            ParticleFileBytes().header({"time(ZTP)", "u"}).block(12, c.time, c.points).bytes();
        expect_console(result, {"---\n" + input_line("ex_12.ztp", "ex__bin.ztp") +
                                    step_report(12, c.time_text, count) +
                                    byte_counts(static_cast<std::int64_t>(c.text.find('\x1A')),
                                                static_cast<std::int64_t>(expected.size())),
                                "", 0});
        EXPECT_TRUE(same_bytes(expected, sandbox.read_file("ex__bin.ztp")));
    }
}

TEST(TextInputTest, VersionTwoTagsShowInDebugModeOnly) {
    Sandbox sandbox;
    // The first tag line loses its leading blanks to the count before it;
    // later ones keep theirs, and a lone carriage return stays in the text.
    const std::string text = with_crlf(
        "VIDUVOZADIV 2 3\ntags\n2\n   injector A\n  nozzle\rB\nvariables\n2\n"
        "Particle Time\nu\n"
        "2 7\n0.0 0.0 0.0 0.5 10.0\n1.0 2.0 3.0 1.5 20.0\n"
        "1 8\n-1.0 0.25 4.0 1.0 30.0\n");
    sandbox.write_file("tagged_12.ztp", text);

    const ToolResult result = sandbox.run({"-v", "tagged_12.ztp"});

    expect_console(result,
                   {"---\n" + input_line("tagged_12.ztp", "tagged__bin.ztp") +
                        "PART: VIDUVOZADIV\n"
                        "MAJOR_VERSION_BIN: 2\n"
                        "MINOR_VERSION: 3\n"
                        "NTAG: 2\n"
                        "LTAG[0]: injector A\n"
                        "LTAG[1]:   nozzle\rB\n"
                        "NLABEL: 2\n"
                        "LLVER[0]: particle time(ZTP)LLVER[1]: uTOTAL_PTCL: 3\n"
                        "writing...\n" +
                        header_trace({"particle time(ZTP)", "u"}) + step_report(12, "1.000000", 3) +
                        byte_counts(static_cast<std::int64_t>(text.size()), 340),
                    "", 0});
    // Written as version 1.1, with no trace of the tags.
    const Bytes expected = ParticleFileBytes()
                               .header({"particle time(ZTP)", "u"})
                               .block(12, 1.0f, worked_example_points())
                               .bytes();
    EXPECT_TRUE(same_bytes(expected, sandbox.read_file("tagged__bin.ztp")));
}

TEST(TextInputTest, NamesAreNormalisedAndTheLastTimeNameIsTheTime) {
    Sandbox sandbox;
    // Blank lines before the first name go with the count; padding around a
    // name goes, except tabs; upper case becomes lower case.
    const std::string text =
        "VIDUVOZADIV 1 0\nvariables\n4\n\n  \nTIME\n  Particle Time  \r\n\tV\t\nResidence_TIME\n"
        "2\n0 0 0 100 200 7 2\n1 1 1 300 400 8 4\n";
    sandbox.write_file("names_1.ztp", text);

    const ToolResult result = sandbox.run({"names_1.ztp"});

    expect_console(
        result,
        {"---\n" + input_line("names_1.ztp", "names__bin.ztp") + step_report(1, "3.000000", 2) +
             byte_counts(static_cast<std::int64_t>(text.size()), 96 + 320 + 12 + 2 * 32),
         "", 0});
    const Bytes expected =
        ParticleFileBytes()
            .header({"time(ZTP)", "particle time(ZTP)", "\tv\t", "residence_time(ZTP)"})
            .block(1, 3.0f, {{0, 0, 0, 100, 200, 7, 2}, {1, 1, 1, 300, 400, 8, 4}})
            .bytes();
    EXPECT_TRUE(same_bytes(expected, sandbox.read_file("names__bin.ztp")));
}

TEST(TextInputTest, NumberForms) {
    Sandbox sandbox;
    // Numbers may touch; an exponent without digits reads as none; -0 keeps its sign.
    const std::string text =
        "VIDUVOZADIV 1 0\nvariables\n2\ntime\nu\n"
        "4\n"
        "1e 1E+ .5 5. -2.5e1\n"
        "1-2-3+4.5-5e-1\n"
        "+1.5E+2\t-0 2.5e-1 0.5 1e\n"
        "1.e1 .5e1 -.5 +.25 007\n";
    sandbox.write_file("num_1.ztp", text);

    const ToolResult result = sandbox.run({"num_1.ztp"});

    expect_console(
        result, {"---\n" + input_line("num_1.ztp", "num__bin.ztp") + step_report(1, "2.562500", 4) +
                     byte_counts(static_cast<std::int64_t>(text.size()), 256 + 12 + 4 * 24),
                 "", 0});
    const Bytes expected = ParticleFileBytes()
                               .header({"time(ZTP)", "u"})
                               .block(1, 2.5625f,
                                      {{1.0f, 1.0f, 0.5f, 5.0f, -25.0f},
                                       {1.0f, -2.0f, -3.0f, 4.5f, -0.5f},
                                       {150.0f, -0.0f, 0.25f, 0.5f, 1.0f},
                                       {10.0f, 5.0f, -0.5f, 0.25f, 7.0f}})
                               .bytes();
    EXPECT_TRUE(same_bytes(expected, sandbox.read_file("num__bin.ztp")));
}

TEST(TextInputTest, RealsRoundToTheNearestFloat) {
    Sandbox sandbox;
    const std::string tiny_fraction = "0." + std::string(399, '0') + "1";
    const std::string long_integer = "1" + std::string(400, '0');
    sandbox.write_file("range_1.ztp",
                       "VIDUVOZADIV 1 0\nvariables\n2\ntime\nu\n"
                       "5\n"
                       "1e39 -1e39 1e-50 2 -1e-50\n"
                       "1e-45 3.4028235e38 1e-40 4 0.1\n"
                       // Exactly halfway between 1 and the next float, then just
                       // above: rounding through a double would give 1 for both.
                       "1.000000059604644775390625 1.00000005960464477539062500001 0 3 "
                       "0.1000000000000000000000000000000000000001\n"
                       // Halfway cases go to the even neighbour.
                       "16777217 16777219 1e400 5 " +
                           tiny_fraction + "e400\n" + long_integer +
                           "e-400 9007199254740993 -1e-400 6 " + tiny_fraction + "\n");

    const ToolResult result = sandbox.run({"range_1.ztp"});

    EXPECT_EQ(result.exit_status, 0);
    const float infinity = std::numeric_limits<float>::infinity();
    const Bytes expected = ParticleFileBytes()
                               .header({"time(ZTP)", "u"})
                               .block(1, 4.0f,
                                      {{infinity, -infinity, 0.0f, 2.0f, -0.0f},
                                       {std::numeric_limits<float>::denorm_min(),
                                        std::numeric_limits<float>::max(), 1e-40f, 4.0f, 0.1f},
                                       {1.0f, 1.0f + 0x1p-23f, 0.0f, 3.0f, 0.1f},
                                       {16777216.0f, 16777220.0f, infinity, 5.0f, 1.0f},
                                       {1.0f, 9007199254740992.0f, -0.0f, 6.0f, 0.0f}})
                               .bytes();
    EXPECT_TRUE(same_bytes(expected, sandbox.read_file("range__bin.ztp")));
}

TEST(TextInputTest, TimeIsSummedInSinglePrecision) {
    Sandbox sandbox;
    // 2^24 + 1 is not a float: each 1 is lost, where a wider sum would keep them.
    sandbox.write_file("sum_1.ztp",
                       "VIDUVOZADIV 1 0\nvariables\n1\ntime\n"
                       "4\n0 0 0 16777216\n0 0 0 1\n0 0 0 1\n0 0 0 1\n");

    const ToolResult result = sandbox.run({"sum_1.ztp"});

    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(result.standard_output.find(step_report(1, "4194304.000000", 4)), std::string::npos)
        << result.standard_output;
    const Bytes expected =
        ParticleFileBytes()
            .header({"time(ZTP)"})
            .block(1, 4194304.0f,
                   {{0, 0, 0, 16777216.0f}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}})
            .bytes();
    EXPECT_TRUE(same_bytes(expected, sandbox.read_file("sum__bin.ztp")));
}

TEST(TextInputTest, FileWithoutPointsHasNotANumberTime) {
    const char* const texts[] = {
        "VIDUVOZADIV 1 0\nvariables\n1\ntime\n",
        "VIDUVOZADIV 1 0\nvariables\n1\ntime\n0\n\n",
        "VIDUVOZADIV 2 0\ntags\n0\nvariables\n1\ntime\n0 4\n",
    };
    for (const std::string text : texts) {
        SCOPED_TRACE(text);
        Sandbox sandbox;
        sandbox.write_file("np_3.ztp", text);

        const ToolResult result = sandbox.run({"np_3.ztp"});

        expect_console(
            result, {"---\n" + input_line("np_3.ztp", "np__bin.ztp") + step_report(3, "-nan", 0) +
                         byte_counts(static_cast<std::int64_t>(text.size()), 188),
                     "", 0});
        // 0/0 in single precision: the default not-a-number, 00 00 C0 FF.
        const Bytes expected = ParticleFileBytes()
                                   .header({"time(ZTP)"})
                                   .block_with_time_bits(3, 0xFFC00000u, {})
                                   .bytes();
        EXPECT_TRUE(same_bytes(expected, sandbox.read_file("np__bin.ztp")));
    }
}

TEST(TextInputTest, BlankLinesAmongPathsAreSkipped) {
    expect_read_as_worked_example(
        "VIDUVOZADIV 1 0\nvariables\n2\nTime\nu\n"
        "\n \t \n2\n\v\f\r\n0.0 0.0 0.0 0.5 10.0\n   \n1.0 2.0 3.0 1.5 20.0\n"
        "\n1\n\n-1.0 0.25 4.0 1.0 30.0\n\t\n\n");
}

TEST(TextInputTest, LastCountFollowedOnlyByWhitespaceAddsNoPoints) {
    const std::string tagged =
        "VIDUVOZADIV 2 0\ntags\n0\nvariables\n2\nTime\nu\n"
        "2 1\n0.0 0.0 0.0 0.5 10.0\n1.0 2.0 3.0 1.5 20.0\n"
        "1 2\n-1.0 0.25 4.0 1.0 30.0\n";
    const std::string texts[] = {
        kExampleText + "3\n \t\n\n",
        kExampleText + "3",
        kExampleText + "1 \r\n",
        tagged + "3 9\n  \n",
        tagged + "3 9",
        // In version 2 the last count may also stand without its tag.
        tagged + "0\n",
        tagged + "3",
        tagged + "0\r\n\r\n",
        tagged +
            "3 \n\n\x1A"
            "garbage",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        expect_read_as_worked_example(text);
    }
}

TEST(TextInputTest, BareLastCountAsTheLastOfThreeInputs) {
    const std::string bare = "X 2 0\nT\n0\nV\n1\ntime\n1 0\n1 2 3 4\n0\n";
    const std::string tagged = "X 2 0\nT\n0\nV\n1\ntime\n1 0\n1 2 3 4\n0 0\n";
    for (const std::string& text : {bare, tagged}) {
        SCOPED_TRACE(text);
        Sandbox sandbox;
        sandbox.write_file("a_1.ztp", tagged);
        sandbox.write_file("a_2.ztp", tagged);
        sandbox.write_file("a_3.ztp", text);

        const ToolResult result = sandbox.run({"a_1.ztp", "a_2.ztp", "a_3.ztp"});

        const auto size = [](const std::string& t) { return static_cast<std::int64_t>(t.size()); };
        expect_console(
            result, {"---\n" + input_line("a_1.ztp", "a__bin.ztp") + step_report(1, "4.000000", 1) +
                         byte_counts(size(tagged), 208) + input_line("a_2.ztp", "a__bin.ztp") +
                         step_report(2, "4.000000", 1) + byte_counts(size(tagged), 240) +
                         input_line("a_3.ztp", "a__bin.ztp") + step_report(3, "4.000000", 1) +
                         byte_counts(size(text), 272),
                     "", 0});
        const Bytes expected = ParticleFileBytes()
                                   .header({"time(ZTP)"})
                                   .block(1, 4.0f, {{1, 2, 3, 4}})
                                   .block(2, 4.0f, {{1, 2, 3, 4}})
                                   .block(3, 4.0f, {{1, 2, 3, 4}})
                                   .bytes();
        EXPECT_TRUE(same_bytes(expected, sandbox.read_file("a__bin.ztp")));
    }
}

TEST(TextInputTest, MinorVersionIsNeverRefused) {
    Sandbox sandbox;
    sandbox.write_file("m_1.ztp", "X 1 99999999999\nV\n1\ntime\n1\n1 2 3 4\n");

    const ToolResult result = sandbox.run({"-v", "m_1.ztp"});

    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(
        result.standard_output.find("PART: X\nMAJOR_VERSION_BIN: 1\nMINOR_VERSION: 2147483647\n"),
        std::string::npos)
        << result.standard_output;
    EXPECT_TRUE(
        same_bytes(ParticleFileBytes().header({"time(ZTP)"}).block(1, 4.0f, {{1, 2, 3, 4}}).bytes(),
                   sandbox.read_file("m__bin.ztp")));
}

TEST(LongLineTest, HeaderWordTagsAndNamesAreReadWhole) {
    Sandbox sandbox;
    const std::string word(100, 'P');
    const std::string tag = "tag " + std::string(296, 't');
    // "time" far past the 80 bytes the header keeps of a name.
    const std::string long_name = std::string(150, 'Q') + "_residence_TIME_" + std::string(34, 'z');
    const std::string long_label =
        std::string(150, 'q') + "_residence_time_" + std::string(34, 'z') + "(ZTP)";
    const std::string text = word + " 2 0\ntags\n2\n" + tag + "\n" + tag +
                             "\nvariables\n3\nTime\n" + long_name + "\nu" + std::string(2000, ' ') +
                             "\n"
                             "2 1\n0 0 0 5 1 10\n1 2 3 5 3 20\n";
    sandbox.write_file("long_12.ztp", text);

    const ToolResult result = sandbox.run({"-v", "long_12.ztp"});

    expect_console(
        result, {"---\n" + input_line("long_12.ztp", "long__bin.ztp") + "PART: " + word +
                     "\nMAJOR_VERSION_BIN: 2\nMINOR_VERSION: 0\nNTAG: 2\n"
                     "LTAG[0]: " +
                     tag + "\nLTAG[1]: " + tag +
                     "\nNLABEL: 3\n"
                     "LLVER[0]: time(ZTP)LLVER[1]: " +
                     long_label + "LLVER[2]: uTOTAL_PTCL: 2\nwriting...\n" +
                     header_trace({"time(ZTP)", long_label, "u"}) + step_report(12, "2.000000", 2) +
                     byte_counts(static_cast<std::int64_t>(text.size()), 336 + 12 + 2 * 28),
                 "", 0});
    // A name of 80 bytes or more fills its field with no zero byte.
    const Bytes expected = ParticleFileBytes()
                               .header({"time(ZTP)", long_label, "u"})
                               .block(12, 2.0f, {{0, 0, 0, 5, 1, 10}, {1, 2, 3, 5, 3, 20}})
                               .bytes();
    EXPECT_TRUE(same_bytes(expected, sandbox.read_file("long__bin.ztp")));
}

TEST(LongLineTest, PointLinesOfAnyLength) {
    Sandbox sandbox;
    // 300 variables: each point line holds 303 numbers, far past 1023 characters.
    std::string text = "VIDUVOZADIV 1 0\nvariables\n300\n";
    std::vector<std::string> labels;
    for (int i = 0; i < 299; ++i) {
        labels.push_back("v" + std::to_string(i));
        text += labels.back() + "\n";
    }
    labels.push_back("time(ZTP)");
    text += "time\n2\n";
    std::vector<Point> points(2);
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < 303; ++i) {
            const float value = static_cast<float>(p * 1000 + i) + 0.25f;
            points[p].push_back(value);
            char number[32];
            std::snprintf(number, sizeof number, "%.2f ", static_cast<double>(value));
            text += number;
            if (i == 150) {
                // Padding of several megabytes inside the line.
                text += std::string(3 << 20, ' ');
            }
        }
        text += std::string(5000, '\t') + "\n";
    }
    sandbox.write_file("wide_1.ztp", text);

    const ToolResult result = sandbox.run({"wide_1.ztp"});

    // Time is the last value: 302.25 and 1302.25.
    const Bytes expected = ParticleFileBytes().header(labels).block(1, 802.25f, points).bytes();
    expect_console(result, {"---\n" + input_line("wide_1.ztp", "wide__bin.ztp") +
                                step_report(1, "802.250000", 2) +
                                byte_counts(static_cast<std::int64_t>(text.size()),
                                            static_cast<std::int64_t>(expected.size())),
                            "", 0});
    EXPECT_TRUE(same_bytes(expected, sandbox.read_file("wide__bin.ztp")));
}

TEST(LongLineTest, NumbersLongerThanAnyBuffer) {
    Sandbox sandbox;
    // Three million digits each; the exponents bring them back to 1 and 0.5.
    const std::string text = "VIDUVOZADIV 1 0\nvariables\n1\ntime\n1\n1" +
                             std::string(3000000, '0') + "e-3000000 0." +
                             std::string(3000000, '0') + "5e3000000 7 2\n";
    sandbox.write_file("digits_1.ztp", text);

    const ToolResult result = sandbox.run({"digits_1.ztp"});

    expect_console(result, {"---\n" + input_line("digits_1.ztp", "digits__bin.ztp") +
                                step_report(1, "2.000000", 1) +
                                byte_counts(static_cast<std::int64_t>(text.size()), 176 + 12 + 20),
                            "", 0});
    const Bytes expected = ParticleFileBytes()
                               .header({"time(ZTP)"})
                               .block(1, 2.0f, {{1.0f, 0.5f, 7.0f, 2.0f}})
                               .bytes();
    EXPECT_TRUE(same_bytes(expected, sandbox.read_file("digits__bin.ztp")));
}

TEST(LargeInputTest, ManyPointsAcrossBufferBoundaries) {
    Sandbox sandbox;
    std::string text = "VIDUVOZADIV 2 0\ntags\n1\nbulk\nvariables\n2\ntime\nu\n";
    std::vector<Point> points;
    constexpr int kPoints = 70000;
    int path = 0;
    while (static_cast<int>(points.size()) < kPoints) {
        const int size = std::min(path % 50 + 1, kPoints - static_cast<int>(points.size()));
        text += std::to_string(size) + " " + std::to_string(path) + "\n";
        for (int k = 0; k < size; ++k) {
            const int i = static_cast<int>(points.size());
            // Halves and quarters: exact in text and in float, and so is the time sum.
            const Point point = {static_cast<float>(i) * 0.5f, -static_cast<float>(i % 977) * 0.25f,
                                 static_cast<float>(i % 13), 0.25f * static_cast<float>(i % 4),
                                 static_cast<float>(i)};
            char line[128];
            std::snprintf(line, sizeof line, "%.2f %.2f %.0f %.2f %.0f\n",
                          static_cast<double>(point[0]), static_cast<double>(point[1]),
                          static_cast<double>(point[2]), static_cast<double>(point[3]),
                          static_cast<double>(point[4]));
            text += line;
            points.push_back(point);
        }
        ++path;
    }
    sandbox.write_file("bulk_7.ztp", text);

    const ToolResult result = sandbox.run({"bulk_7.ztp"});

    const Bytes expected =
        ParticleFileBytes().header({"time(ZTP)", "u"}).block(7, 0.375f, points).bytes();
    expect_console(result, {"---\n" + input_line("bulk_7.ztp", "bulk__bin.ztp") +
                                step_report(7, "0.375000", kPoints) +
                                byte_counts(static_cast<std::int64_t>(text.size()),
                                            static_cast<std::int64_t>(expected.size())),
                            "", 0});
    EXPECT_TRUE(same_bytes(expected, sandbox.read_file("bulk__bin.ztp")));
}

TEST(LargeInputTest, BlockFieldsAcrossAMebibyteBoundary) {
    Sandbox sandbox;
    // The second block starts 8 bytes before 1 MiB, so its leading fields,
    // filled in once its points are known, lie on both sides of that mark.
    constexpr int kPoints = 52419;
    std::string text = "VIDUVOZADIV 1 0\nvariables\n1\ntime\n" + std::to_string(kPoints) + "\n";
    std::vector<Point> points;
    for (int i = 0; i < kPoints; ++i) {
        text += std::to_string(i) + ".5 0 0 1\n";
        points.push_back({static_cast<float>(i) + 0.5f, 0.0f, 0.0f, 1.0f});
    }
    sandbox.write_file("big_1.ztp", text);
    sandbox.write_file("small_2.ztp", kStep100.text);
    sandbox.write_file("small_3.ztp", kStep200.text);

    const ToolResult result = sandbox.run({"big_1.ztp", "small_2.ztp", "small_3.ztp"});

    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0);
    ParticleFileBytes expected;
    expected.header({"time(ZTP)"}).block(1, 1.0f, points);
    ASSERT_EQ(expected.bytes().size(), (1u << 20) - 8);
    expected.block(2, kStep100.time, kStep100.points).block(3, kStep200.time, kStep200.points);
    EXPECT_TRUE(same_bytes(expected.bytes(), sandbox.read_file("big__bin.ztp")));
}

}  // namespace
}  // namespace zuravavere::end_to_end
