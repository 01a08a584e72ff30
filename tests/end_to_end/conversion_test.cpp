// Conversions that succeed: the binary file and the console report, as
// tables of golden runs grouped by theme.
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

// A text's size equals the read count in a report only when the text holds no 0x1A byte. The cases
// that hold one use the position of that byte instead.
std::int64_t size_of(const std::string& text) {
    return static_cast<std::int64_t>(text.size());
}

// This overload gives the write count a report should show, so the expected console follows the
// expected file and no second size has to be kept in step by hand.
std::int64_t size_of(const Bytes& bytes) {
    return static_cast<std::int64_t>(bytes.size());
}

// The two-path fixture's text, for inputs that change a few bytes of it.
const std::string kTwoPathsText =
    "VIDUVOZADIV 1 0\nvariables\n2\nTime\nu\n"
    "2\n0.0 0.0 0.0 0.5 10.0\n1.0 2.0 3.0 1.5 20.0\n"
    "1\n-1.0 0.25 4.0 1.0 30.0\n";

// The output of the two paths as step 12, spelled out field by field rather
// than through header() and block().
Bytes two_paths_spelled_out() {
    // The lengths add up to 340: 4 + 80 + 3 * 4 = 96 bytes of header, 2 * 80 of names, then 12 for
    // step, time and point count, and 3 * 24 for the points. A point is its number followed by x,
    // y, z and the variables. The numbering starts at 1 and runs on across the paths, so the
    // single point of the second path is number 3.
    ParticleFileBuilder file;
    file.word(0x00010203).text80("VIDUVOZADIV").int32(1).int32(1).int32(2);
    file.text80("time(ZTP)").text80("u");
    file.int32(12).real(1.0f).int32(3);
    file.int32(1).real(0.0f).real(0.0f).real(0.0f).real(0.5f).real(10.0f);
    file.int32(2).real(1.0f).real(2.0f).real(3.0f).real(1.5f).real(20.0f);
    file.int32(3).real(-1.0f).real(0.25f).real(4.0f).real(1.0f).real(30.0f);
    return file.bytes();
}

// Most expected files in these tests come from header() and block(), so an error there would shift
// the expectations too. This test ties those two to the plain field writers, which spell the
// layout out by hand.
TEST(ParticleFileBuilderTest, HeaderAndBlockMatchTheFieldsSpelledOut) {
    const Bytes expected = two_paths_spelled_out();
    // This has to be an assertion that stops the test: the slices below take iterators up to
    // offset 260 and would run past the end of a shorter buffer.
    ASSERT_EQ(expected.size(), 340u);
    EXPECT_TRUE(same_bytes(expected, two_paths_output(12)));
    // Magic and step number in little-endian order.
    EXPECT_EQ(Bytes(expected.begin(), expected.begin() + 4), (Bytes{0x03, 0x02, 0x01, 0x00}));
    // The step number is the first field after the header, at 96 + 2 * 80 = 256. Step 12 has 0x0C
    // in its lowest byte, so a big-endian writer would show up here.
    EXPECT_EQ(Bytes(expected.begin() + 256, expected.begin() + 260),
              (Bytes{0x0C, 0x00, 0x00, 0x00}));
}

// TEXT saved as ex_12.ztp converts exactly as the two paths do; the
// read-bytes line counts the file's raw bytes up to a 0x1A byte.
GoldenRun read_as_two_paths(const std::string& what, const std::string& text) {
    // Without a 0x1A byte find() returns npos, the largest size_t, and min() then picks the whole
    // size. The minimum must be taken before the cast, since npos turned into a signed number
    // would be -1 and win.
    const auto bytes_read = static_cast<std::int64_t>(std::min(text.find('\x1A'), text.size()));
    // The step 12 comes from the name ex_12.ztp and not from the text. The written size, the point
    // count and the time are fixed here, so a text passed in must hold exactly the three points of
    // the two paths, however they are laid out.
    return {.what = what,
            .arguments = {"ex_12.ztp"},
            .inputs = {{"ex_12.ztp", text}},
            .console = {"---\n" + input_line("ex_12.ztp", "ex__bin.ztp") +
                            step_report(12, "1.000000", 3) + byte_counts(bytes_read, 340),
                        "", 0},
            .output = "ex__bin.ztp",
            .output_bytes = two_paths_output(12)};
}

// An input of one variable, time, and what a run reads from it.
struct SmallInput {
    // The text says nothing about a step; a series gives that through the file name, so the same
    // input can serve under several names and steps.
    std::string text;
    // Each point is x, y, z and then the time, without the running number that the output adds in
    // front of it.
    std::vector<Point> points;
    // This must agree with the last value of the points by hand, as nothing here computes it. For
    // the input of two points it is (2 + 4) / 2 = 3.
    float time;             // the mean of the point times
    const char* time_text;  // the same as "%f" shows it
};

// Inputs of one, two and one points.
const SmallInput kStep100 = {"VIDUVOZADIV 1 0\nvariables\n1\ntime\n1\n1.0 2.0 3.0 4.0\n",
                             {{1.0f, 2.0f, 3.0f, 4.0f}},
                             4.0f,
                             "4.000000"};
// The only one of the three with two points, so its block takes 12 + 2 * 20 = 52 bytes where the
// others take 32. That difference shows in the running sizes of a series.
const SmallInput kStep200 = {
    "VIDUVOZADIV 1 0\nvariables\n1\ntime\n2\n5.0 6.0 7.0 2.0\n8.0 9.0 10.0 4.0\n",
    {{5.0f, 6.0f, 7.0f, 2.0f}, {8.0f, 9.0f, 10.0f, 4.0f}},
    3.0f,
    "3.000000"};
// Its name in the series, run-0005.ztp or dir/p-0005.ztp, gives the step -5: the hyphen before the
// digits counts as a sign, whereas an underscore does not.
const SmallInput kStepMinus5 = {"VIDUVOZADIV 1 0\nvariables\n1\ntime\n1\n11.0 12.0 13.0 5.0\n",
                                {{11.0f, 12.0f, 13.0f, 5.0f}},
                                5.0f,
                                "5.000000"};

// One input of a series: the name it is saved and given under, what it
// holds, the step its name gives and the size of the output after its block.
struct SeriesInput {
    // May include a folder, as in dir/p-0005.ztp. The same string is the argument, the path the
    // input is saved under and the name in the console line, so these three cannot drift apart.
    std::string name;
    // Held by reference, so the input must outlive the series. The constants above do; a temporary
    // put here would be gone before the run is built.
    const SmallInput& input;
    std::int32_t step;
    // The running total after this block, not the block's own size. In the first series it goes
    // 176 + 32 = 208, then 208 + 52 = 260, then 260 + 32 = 292. Reordering the inputs therefore
    // means working out these numbers again.
    std::int64_t written;
};

// The inputs saved under their names and converted in that order into OUTPUT:
// a line group per input, the header of the one variable and a block per input.
GoldenRun series_run(const std::string& what, const std::vector<SeriesInput>& series,
                     const std::string& output) {
    // The opening dashes stand once for the whole run, however many inputs follow. Standard error
    // starts empty, which is right for steps that do not go down; with_warning() fills it for the
    // others.
    GoldenRun run = {.what = what,
                     .arguments = {},
                     .inputs = {},
                     .console = {"---\n", "", 0},
                     .output = output,
                     .output_bytes = {}};
    ParticleFileBuilder file;
    // The header is written once, before the loop, because all inputs of a series share the one
    // variable. A header per input would put 176 bytes between the blocks.
    file.header({"time(ZTP)"});
    // Arguments, saved inputs, console lines and blocks grow together in one pass, so all four
    // keep the order of the series. Nothing is sorted by step, which is what the case with steps
    // 200 and 100 relies on.
    for (const SeriesInput& one : series) {
        run.arguments.push_back(one.name);
        run.inputs.push_back({one.name, one.input.text});
        // The read count is the input's own size while the written count is the total so far, so
        // only the second one grows from group to group.
        run.console.standard_output +=
            input_line(one.name, output) +
            step_report(one.step, one.input.time_text,
                        static_cast<std::int32_t>(one.input.points.size())) +
            byte_counts(size_of(one.input.text), one.written);
        file.block(one.step, one.input.time, one.input.points);
    }
    // Taken after the loop, when the header and all blocks are in the builder.
    run.output_bytes = file.bytes();
    return run;
}

// RUN, whose steps go down once, where ORDER says: the one warning of the run
// on standard error, nothing else changed.
GoldenRun with_warning(GoldenRun run, const std::string& order) {
    // This replaces standard error instead of adding to it, so the function can be applied once to
    // a run and would lose a message set earlier. The exit status stays 0: a step that goes down
    // is reported but still converted.
    run.console.standard_error = step_order_warning(order);
    return run;
}

// s_1.ztp to s_300.ztp, all holding the two paths, converted in that order.
GoldenRun three_hundred_inputs() {
    GoldenRun run = {.what = "no fixed limit on the number of inputs",
                     .arguments = {},
                     .inputs = {},
                     .console = {"---\n", "", 0},
                     .output = "s__bin.ztp",
                     .output_bytes = {}};
    // The steps are collected in the loop because the output is built from the whole list at the
    // end, with one header and a block for each step.
    std::vector<std::int32_t> steps;
    // Starts at the size of the header alone, 340 - 84 = 256. The loop adds a block before it
    // reports, so the first input shows 340 and the last one 256 + 300 * 84 = 25456.
    std::int64_t written = kTwoPathsOutputSize - kTwoPathsBlockSize;
    for (std::int32_t step = 1; step <= 300; ++step) {
        // The number is not padded with zeros. By name s_10.ztp would sort before s_2.ztp, but the
        // steps still rise from 1 to 300 in argument order, so no warning is due.
        const std::string name = "s_" + std::to_string(step) + ".ztp";
        run.arguments.push_back(name);
        written += kTwoPathsBlockSize;
        run.console.standard_output += two_paths_report(name, "s__bin.ztp", step, written);
        steps.push_back(step);
    }
    // Must follow the loop, which fills the arguments: each name given on the command line gets a
    // file holding the two paths.
    run.inputs = two_paths_inputs(run.arguments);
    run.output_bytes = two_paths_output(steps);
    return run;
}

// The first two cases write the console out literally, and the first also takes the output from
// two_paths_spelled_out(), so they hold even if the report helpers and the builder were wrong
// together. Later cases use the helpers. The 104 bytes read are the size of kTwoPathsText, and the
// input's version 1.0 is written as 1.1.
TEST(ConversionTest, BlocksAndSeries) {
    expect_golden_runs({
        {.what = "one input gives a header and one block",
         .arguments = {"ex_12.ztp"},
         .inputs = two_paths_inputs({"ex_12.ztp"}),
         .console = {"---\n"
                     "Input File:ex_12.ztp   --->  Output File:ex__bin.ztp\n"
                     " ------------------------------------------------\n"
                     " time_step 12   TIME=1.000000  TOTAL_PTCL=3\n"
                     "104 \x83\x6F\x83\x43\x83\x67\x93\xC7\x82\xDD\x82\xDC\x82\xB5\x82\xBD\n"
                     "340 "
                     "\x83\x6F\x83\x43\x83\x67\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82"
                     "\xBD\n",
                     "", 0},
         .output = "ex__bin.ztp",
         .output_bytes = two_paths_spelled_out()},
        // The name lines carry no line end, so they run into the next line.
        {.what = "debug mode traces reading and writing",
         .arguments = {"-v", "ex_12.ztp"},
         .inputs = two_paths_inputs({"ex_12.ztp"}),
         .console = {"---\n"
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
                     "340 "
                     "\x83\x6F\x83\x43\x83\x67\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82"
                     "\xBD\n",
                     "", 0},
         .output = "ex__bin.ztp",
         .output_bytes = two_paths_output(12)},
        // Header 96 + 80; blocks 12 + 20 per point.
        with_warning(series_run("one block per input in command-line order",
                                {
                                    {"run_0100.ztp", kStep100, 100, 208},
                                    {"run_0200.ztp", kStep200, 200, 260},
                                    {"run-0005.ztp", kStepMinus5, -5, 292},
                                },
                                "run__bin.ztp"),
                     "run-0005.ztp (step -5) comes after run_0200.ztp (step 200)"),
        with_warning(series_run("no sorting by step number",
                                {
                                    {"run_0200.ztp", kStep200, 200, 228},
                                    {"run_0100.ztp", kStep100, 100, 260},
                                },
                                "run__bin.ztp"),
                     "run_0100.ztp (step 100) comes after run_0200.ztp (step 200)"),
        series_run("the output lands beside the first input and keeps its name",
                   {
                       {"dir/p-0005.ztp", kStepMinus5, -5, 208},
                       {"run_0100.ztp", kStep100, 100, 240},
                   },
                   "dir/p_bin.ztp"),
        {.what = "debug mode traces the header only for the first input",
         .arguments = {"-v", "ex_12.ztp", "ex_13.ztp"},
         .inputs = two_paths_inputs({"ex_12.ztp", "ex_13.ztp"}),
         .console = {"---\n" + two_paths_debug_report("ex_12.ztp", "ex__bin.ztp", 12, 340) +
                         input_line("ex_13.ztp", "ex__bin.ztp") + kTwoPathsReadingTrace +
                         step_report(13, "1.000000", 3) + byte_counts(kTwoPathsInputSize, 424),
                     "", 0},
         .output = "ex__bin.ztp",
         .output_bytes = two_paths_output({12, 13})},
        three_hundred_inputs(),
    });
}

// Blank lines and whitespace after the last path, each text a case.
std::vector<GoldenRun> last_count_runs() {
    // The same two paths in version 2 form: a tag section with no tags in it, and a second number
    // after each path's point count. The points are unchanged, so read_as_two_paths() can expect
    // the same output as for version 1.
    const std::string tagged =
        "VIDUVOZADIV 2 0\ntags\n0\nvariables\n2\nTime\nu\n"
        "2 1\n0.0 0.0 0.0 0.5 10.0\n1.0 2.0 3.0 1.5 20.0\n"
        "1 2\n-1.0 0.25 4.0 1.0 30.0\n";
    // A final count such as 3 announces points that never come. It must neither fail the run nor
    // change the total of three points. In the last text the 0x1A byte also cuts off the garbage,
    // which is then missing from the read count.
    const std::string texts[] = {
        kTwoPathsText + "3\n \t\n\n",
        kTwoPathsText + "3",
        kTwoPathsText + "1 \r\n",
        tagged + "3 9\n  \n",
        tagged + "3 9",
        // In version 2 the last count may also stand without its tag.
        tagged + "0\n",
        tagged + "3",
        tagged + "0\r\n\r\n",
        tagged + "3 \n\n\x1Agarbage",
    };
    std::vector<GoldenRun> runs;
    // The text goes into the case's description, since the cases differ only in their endings and
    // a failure could not be told apart otherwise.
    for (const std::string& text : texts) {
        runs.push_back(read_as_two_paths(
            "a last count followed only by whitespace adds no points: " + text, text));
    }
    return runs;
}

// A byte 0x1A ends the input wherever it stands.
std::vector<GoldenRun> byte_one_a_runs() {
    // The points and the time are given per case, because the place of the 0x1A byte decides how
    // much of the last path still counts.
    struct Case {
        const char* what;
        std::string text;
        std::vector<Point> points;
        const char* time_text;
        float time;
    };
    // Ends after the complete first path. Each case adds its own version of the second path, with
    // the 0x1A byte where it wants it.
    const std::string before_last_path =
        "VIDUVOZADIV 1 0\nvariables\n2\nTime\nu\n"
        "2\n0.0 0.0 0.0 0.5 10.0\n1.0 2.0 3.0 1.5 20.0\n";
    // Usable to the end of the function even if the call returns by value, as a temporary bound to
    // a const reference lives as long as the reference.
    const std::vector<Point>& all = two_paths_points();
    // After the last count the announced point is lost and the mean is (0.5 + 1.5) / 2 = 1. Inside
    // 30.0 the digit already read stands as 3, the point is kept, and the mean is (0.5 + 1.5 +
    // 0.5) / 3 = 0.833333. The literals are split after \x1A where a digit follows, because a hex
    // escape would take that digit in as well.
    const Case cases[] = {
        {"0x1A after the last line", kTwoPathsText + "\x1A" + "1\n9 9 9 9 9\n", all, "1.000000",
         1.0f},
        {"0x1A after the last count",
         before_last_path + "1\n\x1A-1.0 0.25 4.0 1.0 30.0\n",
         {all[0], all[1]},
         "1.000000",
         1.0f},
        {"0x1A inside a number",
         before_last_path + "1\n-1.0 0.25 4.0 0.5 3\x1A"
                            "0.0\n",
         {all[0], all[1], {-1.0f, 0.25f, 4.0f, 0.5f, 3.0f}},
         "0.833333",
         2.5f / 3.0f},
    };
    std::vector<GoldenRun> runs;
    for (const Case& c : cases) {
        // Built before the run so that its size can go into the console line: 340 bytes with three
        // points, 316 with two.
        const Bytes expected =
            ParticleFileBuilder().header({"time(ZTP)", "u"}).block(12, c.time, c.points).bytes();
        // The position needs no fallback to the text's size here, as all three texts contain the
        // byte. A case without it would turn npos into a count of -1.
        runs.push_back({.what = c.what,
                        .arguments = {"ex_12.ztp"},
                        .inputs = {{"ex_12.ztp", c.text}},
                        .console = {"---\n" + input_line("ex_12.ztp", "ex__bin.ztp") +
                                        step_report(12, c.time_text,
                                                    static_cast<std::int32_t>(c.points.size())) +
                                        byte_counts(static_cast<std::int64_t>(c.text.find('\x1A')),
                                                    size_of(expected)),
                                    "", 0},
                        .output = "ex__bin.ztp",
                        .output_bytes = expected});
    }
    return runs;
}

// Inputs without a single point: 0/0 in single precision, the default
// not-a-number 00 00 C0 FF.
std::vector<GoldenRun> no_point_runs() {
    // Three ways to have no points: the text ends after the names, a count of 0 with a blank line
    // after it, and a version 2 count of 0 with its tag. They give the same output.
    const std::string texts[] = {
        "VIDUVOZADIV 1 0\nvariables\n1\ntime\n",
        "VIDUVOZADIV 1 0\nvariables\n1\ntime\n0\n\n",
        "VIDUVOZADIV 2 0\ntags\n0\nvariables\n1\ntime\n0 4\n",
    };
    std::vector<GoldenRun> runs;
    for (const std::string& text : texts) {
        // The 188 bytes are 96 + 80 for the header and 12 for the block's leading fields. The time
        // is given as bits because the sign matters: 0xFFC00000 has its sign bit set, which is
        // also why the console shows -nan. A comparison as floats would not do, since a
        // not-a-number equals nothing, itself included.
        runs.push_back({.what = "a file without points has a not-a-number time: " + text,
                        .arguments = {"np_3.ztp"},
                        .inputs = {{"np_3.ztp", text}},
                        .console = {"---\n" + input_line("np_3.ztp", "np__bin.ztp") +
                                        step_report(3, "-nan", 0) + byte_counts(size_of(text), 188),
                                    "", 0},
                        .output = "np__bin.ztp",
                        .output_bytes = ParticleFileBuilder()
                                            .header({"time(ZTP)"})
                                            .block_with_time_bits(3, 0xFFC00000u, {})
                                            .bytes()});
    }
    return runs;
}

// A bare or a tagged last count in the last of three inputs.
std::vector<GoldenRun> bare_last_count_runs() {
    // The two texts differ only in their last line, 0 against 0 0. The point before it is the
    // same, so only the read count of the third input changes between the runs.
    const std::string bare = "X 2 0\nT\n0\nV\n1\ntime\n1 0\n1 2 3 4\n0\n";
    const std::string tagged = "X 2 0\nT\n0\nV\n1\ntime\n1 0\n1 2 3 4\n0 0\n";
    std::vector<GoldenRun> runs;
    // The first two inputs keep the tagged ending in both runs, and only the third varies. Each
    // input adds 12 + 20 = 32 bytes, which gives 208, 240 and 272.
    for (const std::string& text : {bare, tagged}) {
        runs.push_back(
            {.what = "a last count of the last of three inputs: " + text,
             .arguments = {"a_1.ztp", "a_2.ztp", "a_3.ztp"},
             .inputs = {{"a_1.ztp", tagged}, {"a_2.ztp", tagged}, {"a_3.ztp", text}},
             .console = {"---\n" + input_line("a_1.ztp", "a__bin.ztp") +
                             step_report(1, "4.000000", 1) + byte_counts(size_of(tagged), 208) +
                             input_line("a_2.ztp", "a__bin.ztp") + step_report(2, "4.000000", 1) +
                             byte_counts(size_of(tagged), 240) +
                             input_line("a_3.ztp", "a__bin.ztp") + step_report(3, "4.000000", 1) +
                             byte_counts(size_of(text), 272),
                         "", 0},
             .output = "a__bin.ztp",
             .output_bytes = ParticleFileBuilder()
                                 .header({"time(ZTP)"})
                                 .block(1, 4.0f, {{1, 2, 3, 4}})
                                 .block(2, 4.0f, {{1, 2, 3, 4}})
                                 .block(3, 4.0f, {{1, 2, 3, 4}})
                                 .bytes()});
    }
    return runs;
}

// The texts come first and the table of runs after them. Texts used in several places of a run, as
// input, for the read count and sometimes in the description, are kept in variables so that these
// uses agree.
TEST(ConversionTest, TextInput) {
    // The first tag line loses its leading blanks to the count before it;
    // later ones keep theirs, and a lone carriage return stays in the text.
    const std::string tagged = with_crlf(
        "VIDUVOZADIV 2 3\ntags\n2\n   injector A\n  nozzle\rB\nvariables\n2\n"
        "Particle Time\nu\n"
        "2 7\n0.0 0.0 0.0 0.5 10.0\n1.0 2.0 3.0 1.5 20.0\n"
        "1 8\n-1.0 0.25 4.0 1.0 30.0\n");
    // Blank lines before the first name go with the count; padding around a
    // name goes, except tabs; upper case becomes lower case.
    const std::string names =
        "VIDUVOZADIV 1 0\nvariables\n4\n\n  \nTIME\n  Particle Time  \r\n\tV\t\nResidence_TIME\n"
        "2\n0 0 0 100 200 7 2\n1 1 1 300 400 8 4\n";
    // Numbers may touch; an exponent without digits reads as none; -0 keeps its sign.
    const std::string numbers =
        "VIDUVOZADIV 1 0\nvariables\n2\ntime\nu\n"
        "4\n"
        "1e 1E+ .5 5. -2.5e1\n"
        "1-2-3+4.5-5e-1\n"
        "+1.5E+2\t-0 2.5e-1 0.5 1e\n"
        "1.e1 .5e1 -.5 +.25 007\n";
    // This is 1e-400, below the range of a double. With the exponent e400 it must read as 1, so
    // digits and exponent have to be taken together; converting the digits alone first would
    // already have given 0. Without the exponent it does read as 0.
    const std::string tiny_fraction = "0." + std::string(399, '0') + "1";
    // The counterpart, 1e400, which no double can hold. With e-400 it must come back to 1 and not
    // stay infinite.
    const std::string long_integer = "1" + std::string(400, '0');
    const std::string reals =
        "VIDUVOZADIV 1 0\nvariables\n2\ntime\nu\n"
        "5\n"
        "1e39 -1e39 1e-50 2 -1e-50\n"
        "1e-45 3.4028235e38 1e-40 4 0.1\n"
        // Exactly halfway between 1 and the next float, then just above:
        // rounding through a double would give 1 for both.
        "1.000000059604644775390625 1.00000005960464477539062500001 0 3 "
        "0.1000000000000000000000000000000000000001\n"
        // Halfway cases go to the even neighbour.
        "16777217 16777219 1e400 5 " +
        tiny_fraction + "e400\n" + long_integer + "e-400 9007199254740993 -1e-400 6 " +
        tiny_fraction + "\n";
    // Expected for 1e39 and 1e400, negated for -1e39: a number too large for a float becomes
    // infinite and does not fail the run. Too small a number becomes zero and keeps its sign, as
    // -1e-50 shows.
    const float infinity = std::numeric_limits<float>::infinity();
    // 2^24 + 1 is not a float: each 1 is lost, where a wider sum would keep them.
    const std::string single_sum =
        "VIDUVOZADIV 1 0\nvariables\n1\ntime\n"
        "4\n0 0 0 16777216\n0 0 0 1\n0 0 0 1\n0 0 0 1\n";
    // The minor version does not fit in 32 bits and shows as 2147483647, the largest value that
    // does. The single letters X and V in place of the longer words show that these words are not
    // checked.
    const std::string minor = "X 1 99999999999\nV\n1\ntime\n1\n1 2 3 4\n";

    // The expected times are means worked out by hand. For the names, the time is the last column,
    // (2 + 4) / 2 = 3, where the second time name would give 300. For the number forms it is (5 +
    // 4.5 + 0.5 + 0.25) / 4 = 2.5625. In the single precision sum 16777216 / 4 = 4194304 is
    // expected, while a wider sum would end in .75.
    std::vector<GoldenRun> runs = {
        read_as_two_paths("CR LF line ends read like LF", with_crlf(kTwoPathsText)),
        read_as_two_paths("blank lines among the paths are skipped",
                          "VIDUVOZADIV 1 0\nvariables\n2\nTime\nu\n"
                          "\n \t \n2\n\v\f\r\n0.0 0.0 0.0 0.5 10.0\n   \n1.0 2.0 3.0 1.5 20.0\n"
                          "\n1\n\n-1.0 0.25 4.0 1.0 30.0\n\t\n\n"),
        // Written as version 1.1, with no trace of the tags.
        {.what = "version 2 tags show in debug mode only",
         .arguments = {"-v", "tagged_12.ztp"},
         .inputs = {{"tagged_12.ztp", tagged}},
         .console = {"---\n" + input_line("tagged_12.ztp", "tagged__bin.ztp") +
                         "PART: VIDUVOZADIV\n"
                         "MAJOR_VERSION_BIN: 2\n"
                         "MINOR_VERSION: 3\n"
                         "NTAG: 2\n"
                         "LTAG[0]: injector A\n"
                         "LTAG[1]:   nozzle\rB\n"
                         "NLABEL: 2\n"
                         "LLVER[0]: particle time(ZTP)LLVER[1]: uTOTAL_PTCL: 3\n"
                         "writing...\n" +
                         header_trace({"particle time(ZTP)", "u"}) +
                         step_report(12, "1.000000", 3) + byte_counts(size_of(tagged), 340),
                     "", 0},
         .output = "tagged__bin.ztp",
         .output_bytes = ParticleFileBuilder()
                             .header({"particle time(ZTP)", "u"})
                             .block(12, 1.0f, two_paths_points())
                             .bytes()},
        {.what = "names are normalised and the last time name is the time",
         .arguments = {"names_1.ztp"},
         .inputs = {{"names_1.ztp", names}},
         .console = {"---\n" + input_line("names_1.ztp", "names__bin.ztp") +
                         step_report(1, "3.000000", 2) +
                         byte_counts(size_of(names), 96 + 320 + 12 + 2 * 32),
                     "", 0},
         .output = "names__bin.ztp",
         .output_bytes =
             ParticleFileBuilder()
                 .header({"time(ZTP)", "particle time(ZTP)", "\tv\t", "residence_time(ZTP)"})
                 .block(1, 3.0f, {{0, 0, 0, 100, 200, 7, 2}, {1, 1, 1, 300, 400, 8, 4}})
                 .bytes()},
        {.what = "number forms",
         .arguments = {"num_1.ztp"},
         .inputs = {{"num_1.ztp", numbers}},
         .console = {"---\n" + input_line("num_1.ztp", "num__bin.ztp") +
                         step_report(1, "2.562500", 4) +
                         byte_counts(size_of(numbers), 256 + 12 + 4 * 24),
                     "", 0},
         .output = "num__bin.ztp",
         .output_bytes = ParticleFileBuilder()
                             .header({"time(ZTP)", "u"})
                             .block(1, 2.5625f,
                                    {{1.0f, 1.0f, 0.5f, 5.0f, -25.0f},
                                     {1.0f, -2.0f, -3.0f, 4.5f, -0.5f},
                                     {150.0f, -0.0f, 0.25f, 0.5f, 1.0f},
                                     {10.0f, 5.0f, -0.5f, 0.25f, 7.0f}})
                             .bytes()},
        {.what = "reals round to the nearest float",
         .arguments = {"range_1.ztp"},
         .inputs = {{"range_1.ztp", reals}},
         .console = {"---\n" + input_line("range_1.ztp", "range__bin.ztp") +
                         step_report(1, "4.000000", 5) +
                         byte_counts(size_of(reals), 256 + 12 + 5 * 24),
                     "", 0},
         .output = "range__bin.ztp",
         .output_bytes = ParticleFileBuilder()
                             .header({"time(ZTP)", "u"})
                             .block(1, 4.0f,
                                    {{infinity, -infinity, 0.0f, 2.0f, -0.0f},
                                     {std::numeric_limits<float>::denorm_min(),
                                      std::numeric_limits<float>::max(), 1e-40f, 4.0f, 0.1f},
                                     {1.0f, 1.0f + 0x1p-23f, 0.0f, 3.0f, 0.1f},
                                     {16777216.0f, 16777220.0f, infinity, 5.0f, 1.0f},
                                     {1.0f, 9007199254740992.0f, -0.0f, 6.0f, 0.0f}})
                             .bytes()},
        {.what = "time is summed in single precision",
         .arguments = {"sum_1.ztp"},
         .inputs = {{"sum_1.ztp", single_sum}},
         .console = {"---\n" + input_line("sum_1.ztp", "sum__bin.ztp") +
                         step_report(1, "4194304.000000", 4) +
                         byte_counts(size_of(single_sum), 176 + 12 + 4 * 20),
                     "", 0},
         .output = "sum__bin.ztp",
         .output_bytes =
             ParticleFileBuilder()
                 .header({"time(ZTP)"})
                 .block(1, 4194304.0f,
                        {{0, 0, 0, 16777216.0f}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}})
                 .bytes()},
        {.what = "a minor version is never refused",
         .arguments = {"-v", "m_1.ztp"},
         .inputs = {{"m_1.ztp", minor}},
         .console = {"---\n" + input_line("m_1.ztp", "m__bin.ztp") +
                         "PART: X\nMAJOR_VERSION_BIN: 1\nMINOR_VERSION: 2147483647\nNLABEL: 1\n"
                         "LLVER[0]: time(ZTP)TOTAL_PTCL: 1\nwriting...\n" +
                         header_trace({"time(ZTP)"}) + step_report(1, "4.000000", 1) +
                         byte_counts(size_of(minor), 176 + 12 + 20),
                     "", 0},
         .output = "m__bin.ztp",
         .output_bytes =
             ParticleFileBuilder().header({"time(ZTP)"}).block(1, 4.0f, {{1, 2, 3, 4}}).bytes()},
    };
    // These groups have their cases built in loops, so they are functions of their own and join
    // the table here. Each run keeps its own description, so the order among them does not matter.
    for (std::vector<GoldenRun> more :
         {byte_one_a_runs(), no_point_runs(), last_count_runs(), bare_last_count_runs()}) {
        runs.insert(runs.end(), more.begin(), more.end());
    }
    // The whole table goes over in one call, after the groups have been added; a group inserted
    // later would not be run.
    expect_golden_runs(runs);
}

// A word, tags and names far longer than the header fields, read whole.
GoldenRun long_header_lines() {
    // Longer than the 80 bytes of a text field in the output. The word appears whole in the debug
    // trace of reading but not in the file, whose header carries the fixed word that header()
    // writes.
    const std::string word(100, 'P');
    // 300 characters, used for both tags. Tags appear in the trace only, so the console is the one
    // place where a cut would be seen.
    const std::string tag = "tag " + std::string(296, 't');
    // "time" far past the 80 bytes the header keeps of a name.
    const std::string long_name = std::string(150, 'Q') + "_residence_TIME_" + std::string(34, 'z');
    // The name in lower case with the suffix of a time name, 205 characters in all. The trace
    // shows it in full, but the file keeps the first 80 bytes, which are all q, so neither the
    // word time nor the suffix can be seen there.
    const std::string long_label =
        std::string(150, 'q') + "_residence_time_" + std::string(34, 'z') + "(ZTP)";
    // The values show which name was taken as the time. The column Time holds 5 in both points,
    // the long name's column holds 1 and 3, so a mean of 2 proves that the word was found past
    // byte 80. The 2000 blanks after u must be dropped, as the trace shows u alone.
    const std::string text = word + " 2 0\ntags\n2\n" + tag + "\n" + tag +
                             "\nvariables\n3\nTime\n" + long_name + "\nu" + std::string(2000, ' ') +
                             "\n"
                             "2 1\n0 0 0 5 1 10\n1 2 3 5 3 20\n";
    // The header takes 96 + 3 * 80 = 336 bytes, and each point 4 + 6 * 4 = 28.
    return {.what = "the header word, tags and names are read whole",
            .arguments = {"-v", "long_12.ztp"},
            .inputs = {{"long_12.ztp", text}},
            .console = {"---\n" + input_line("long_12.ztp", "long__bin.ztp") + "PART: " + word +
                            "\nMAJOR_VERSION_BIN: 2\nMINOR_VERSION: 0\nNTAG: 2\n"
                            "LTAG[0]: " +
                            tag + "\nLTAG[1]: " + tag +
                            "\nNLABEL: 3\n"
                            "LLVER[0]: time(ZTP)LLVER[1]: " +
                            long_label + "LLVER[2]: uTOTAL_PTCL: 2\nwriting...\n" +
                            header_trace({"time(ZTP)", long_label, "u"}) +
                            step_report(12, "2.000000", 2) +
                            byte_counts(size_of(text), 336 + 12 + 2 * 28),
                        "", 0},
            .output = "long__bin.ztp",
            // A name of 80 bytes or more fills its field with no zero byte.
            .output_bytes = ParticleFileBuilder()
                                .header({"time(ZTP)", long_label, "u"})
                                .block(12, 2.0f, {{0, 0, 0, 5, 1, 10}, {1, 2, 3, 5, 3, 20}})
                                .bytes()};
}

// 300 variables: each point line holds 303 numbers, far past 1023
// characters, with megabytes of padding inside.
GoldenRun long_point_lines() {
    std::string text = "VIDUVOZADIV 1 0\nvariables\n300\n";
    // Collected while the text is written, so that the expected header and the input list the same
    // names in the same order.
    std::vector<std::string> labels;
    // Makes 299 names; time follows as the last, which brings the total to the 300 announced in
    // the text.
    for (int i = 0; i < 299; ++i) {
        labels.push_back(std::string("v").append(std::to_string(i)));
        text += labels.back() + "\n";
    }
    // The only label that differs from its line in the text: the input says time and the output
    // adds the suffix. The others are lower case already and pass unchanged.
    labels.push_back("time(ZTP)");
    text += "time\n2\n";
    std::vector<Point> points(2);
    for (int p = 0; p < 2; ++p) {
        // Three coordinates and 300 variables. The bound must follow the number of variables, or
        // the values would no longer fill each line.
        for (int i = 0; i < 303; ++i) {
            // The quarter is exact in a float and in two decimals, so the text reads back to the
            // very same value. The thousands keep the two points apart: the first runs from 0.25
            // to 302.25, the second from 1000.25 to 1302.25.
            const float value = static_cast<float>(p * 1000 + i) + 0.25f;
            points[p].push_back(value);
            char number[32];
            std::snprintf(number, sizeof number, "%.2f ", static_cast<double>(value));
            text += number;
            // Puts 3 MiB of blanks after the 151st number, in the middle of the line, so numbers
            // stand on both sides of a gap that has to be skipped without ending the line.
            if (i == 150) {
                text += std::string(3 << 20, ' ');
            }
        }
        // Tabs before the line end must not be taken for another value.
        text += std::string(5000, '\t') + "\n";
    }
    // Time is the last value: 302.25 and 1302.25.
    const Bytes expected = ParticleFileBuilder().header(labels).block(1, 802.25f, points).bytes();
    // Both sizes are computed from the data, since the generated padding would make written-out
    // numbers hard to keep right.
    return {.what = "point lines of any length",
            .arguments = {"wide_1.ztp"},
            .inputs = {{"wide_1.ztp", text}},
            .console = {"---\n" + input_line("wide_1.ztp", "wide__bin.ztp") +
                            step_report(1, "802.250000", 2) +
                            byte_counts(size_of(text), size_of(expected)),
                        "", 0},
            .output = "wide__bin.ztp",
            .output_bytes = expected};
}

// Numbers of 1 MiB each, the longest a number may be, longer than the
// reader's buffer; the exponents bring them back to 1 and 0.5.
GoldenRun long_numbers() {
    // One digit, 1048566 zeros and 9 characters of exponent make 1048576. The exponent takes away
    // exactly as many powers of ten as there are zeros, which leaves 1.
    const std::string one = "1" + std::string(1048566, '0') + "e-1048566";
    // Two characters, 1048565 zeros and the 9 of 5e1048565 give the same length. The 5 stands at
    // decimal place 1048566 and moves up 1048565 places, to 0.5.
    const std::string half = "0." + std::string(1048565, '0') + "5e1048565";
    // Guards the length, because a shorter number would pass the run without touching the bound.
    // EXPECT is used since an ASSERT returns without a value and does not compile in a function
    // that returns one.
    EXPECT_EQ(one.size(), std::size_t{1} << 20);
    EXPECT_EQ(half.size(), std::size_t{1} << 20);
    // The two long numbers are x and y of the only point, with 7 as z and 2 as the time. The short
    // ones after them show that reading goes on correctly past the long ones.
    const std::string text =
        "VIDUVOZADIV 1 0\nvariables\n1\ntime\n1\n" + one + " " + half + " 7 2\n";
    return {
        .what = "numbers as long as their bound, longer than the reader's buffer",
        .arguments = {"digits_1.ztp"},
        .inputs = {{"digits_1.ztp", text}},
        .console = {"---\n" + input_line("digits_1.ztp", "digits__bin.ztp") +
                        step_report(1, "2.000000", 1) + byte_counts(size_of(text), 176 + 12 + 20),
                    "", 0},
        .output = "digits__bin.ztp",
        .output_bytes = ParticleFileBuilder()
                            .header({"time(ZTP)"})
                            .block(1, 2.0f, {{1.0f, 0.5f, 7.0f, 2.0f}})
                            .bytes()};
}

// Each run stretches a different part of the input: names and tags, whole point lines, and single
// numbers.
TEST(ConversionTest, LongLines) {
    expect_golden_runs({long_header_lines(), long_point_lines(), long_numbers()});
}

// 70000 points in paths of 1 to 50, so that lines and numbers straddle the
// reader's buffer boundaries.
GoldenRun many_points() {
    std::string text = "VIDUVOZADIV 2 0\ntags\n1\nbulk\nvariables\n2\ntime\nu\n";
    std::vector<Point> points;
    // A multiple of 4, which the time relies on: it cycles through 0, 0.25, 0.5 and 0.75, and only
    // full cycles give a mean of exactly 0.375.
    constexpr int kPoints = 70000;
    int path = 0;
    while (static_cast<int>(points.size()) < kPoints) {
        // The last path is cut so that the total is exact. 54 rounds of 1 to 50 give 68850 points
        // and 47 more paths 1128, so the path that would hold 48 points gets the remaining 22.
        const int size = std::min(path % 50 + 1, kPoints - static_cast<int>(points.size()));
        // The second number is the path's tag, here simply its index. It leaves no trace in the
        // output.
        text += std::to_string(size) + " " + std::to_string(path) + "\n";
        for (int k = 0; k < size; ++k) {
            // The index over all paths, read before the point is added, so it starts at 0 and does
            // not restart with a path. The values depend on it, so a lost, repeated or swapped
            // point changes the output.
            const int i = static_cast<int>(points.size());
            // Halves and quarters: exact in text and in float, and so is the time sum.
            const Point point = {static_cast<float>(i) * 0.5f, -static_cast<float>(i % 977) * 0.25f,
                                 static_cast<float>(i % 13), 0.25f * static_cast<float>(i % 4),
                                 static_cast<float>(i)};
            char line[128];
            // The text is printed from the same floats that go into the expected output. Where i
            // is a multiple of 977 the second value is -0.0 and prints as -0.00, and its sign has
            // to survive in the file.
            std::snprintf(line, sizeof line, "%.2f %.2f %.0f %.2f %.0f\n",
                          static_cast<double>(point[0]), static_cast<double>(point[1]),
                          static_cast<double>(point[2]), static_cast<double>(point[3]),
                          static_cast<double>(point[4]));
            text += line;
            points.push_back(point);
        }
        ++path;
    }
    // The time sum is 70000 * 0.375 = 26250, reached in steps of quarters that a float holds
    // exactly, so single precision loses nothing.
    const Bytes expected =
        ParticleFileBuilder().header({"time(ZTP)", "u"}).block(7, 0.375f, points).bytes();
    return {.what = "many points across buffer boundaries",
            .arguments = {"bulk_7.ztp"},
            .inputs = {{"bulk_7.ztp", text}},
            .console = {"---\n" + input_line("bulk_7.ztp", "bulk__bin.ztp") +
                            step_report(7, "0.375000", kPoints) +
                            byte_counts(size_of(text), size_of(expected)),
                        "", 0},
            .output = "bulk__bin.ztp",
            .output_bytes = expected};
}

// The second block starts 8 bytes before 1 MiB, so its leading fields, filled
// in once its points are known, lie on both sides of that mark.
GoldenRun block_across_a_mebibyte() {
    // Chosen for the size of the first block's end: 176 bytes of header, 12 of leading fields and
    // 52419 * 20 for the points make 1048568, which is 8 short of 1 MiB.
    constexpr int kPoints = 52419;
    std::string text = "VIDUVOZADIV 1 0\nvariables\n1\ntime\n" + std::to_string(kPoints) + "\n";
    std::vector<Point> points;
    for (int i = 0; i < kPoints; ++i) {
        // The half is added as text here and as a number below; both are exact for these indices.
        // All times are 1, so the mean is 1 too.
        text += std::to_string(i) + ".5 0 0 1\n";
        points.push_back({static_cast<float>(i) + 0.5f, 0.0f, 0.0f, 1.0f});
    }
    ParticleFileBuilder expected;
    // Only the first block goes in for now, as the size at this stage is needed before the others
    // follow.
    expected.header({"time(ZTP)"}).block(1, 1.0f, points);
    // Serves twice: for the check on the next line and as the base of the written counts. The
    // second input brings it to first + 32.
    const std::int64_t first = size_of(expected.bytes());
    // A change in the number of points, the header or the block layout would move the boundary,
    // and the run would still pass without testing it. As it stands, step and time of the second
    // block lie before the mark and its point count behind it.
    EXPECT_EQ(first, (1 << 20) - 8) << "the first block no longer ends just before 1 MiB";
    // The third block shows that writing goes on at the right place after the fields on both sides
    // of the mark have been filled in.
    expected.block(2, kStep100.time, kStep100.points).block(3, kStep200.time, kStep200.points);
    return {
        .what = "block fields across a mebibyte boundary",
        .arguments = {"big_1.ztp", "small_2.ztp", "small_3.ztp"},
        .inputs = {{"big_1.ztp", text},
                   {"small_2.ztp", kStep100.text},
                   {"small_3.ztp", kStep200.text}},
        .console = {"---\n" + input_line("big_1.ztp", "big__bin.ztp") +
                        step_report(1, "1.000000", kPoints) + byte_counts(size_of(text), first) +
                        input_line("small_2.ztp", "big__bin.ztp") +
                        step_report(2, kStep100.time_text, 1) +
                        byte_counts(size_of(kStep100.text), first + 12 + 20) +
                        input_line("small_3.ztp", "big__bin.ztp") +
                        step_report(3, kStep200.time_text, 2) +
                        byte_counts(size_of(kStep200.text), size_of(expected.bytes())),
                    "", 0},
        .output = "big__bin.ztp",
        .output_bytes = expected.bytes()};
}

// Both runs are about positions rather than content: the first moves lines and numbers across the
// reader's buffer, the second puts a block's leading fields across a boundary in the output.
TEST(ConversionTest, LargeInputs) {
    expect_golden_runs({many_points(), block_across_a_mebibyte()});
}

}  // namespace
}  // namespace zuravavere::end_to_end
