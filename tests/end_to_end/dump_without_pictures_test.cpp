// zuravavere-dump built with ZURAVAVERE_PLOT=OFF, which draws no pictures:
// --plot, in every form, is a command-line mistake that names the build, and
// --help says so under --plot's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dump_support.h"
#include "expectations.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

using Arguments = std::vector<std::string>;

// The standard error expected of each case in the next test, the mistake on one line and the usage
// on the next. The usage line is spelled out again in the settings test below, so a change to the
// tool's usage has to be made in both places.
const std::string kNoPictures =
    "zuravavere-dump: --plot: this build draws no pictures (configured with ZURAVAVERE_PLOT=OFF)\n"
    "usage: zuravavere-dump FILE [--csv N|A-B|all | --vtk DIR | --json | --plot N OUT|all DIR]\n";

// On a file the build could read, nothing is drawn or created, whatever
// follows --plot.
TEST(DumpWithoutPicturesTest, PlotEndsWithStatusTwoAndNamesTheBuild) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    // Taken after the conversion, so that the example series and its converted file count as
    // already there.
    const std::vector<std::string> files_before = sandbox.files();
    // Several of these would be mistakes in a build that draws too: no operands after --plot,
    // block 9 of a three-block file, --csv beside --plot, a missing input. All expect the same
    // message, so the build's refusal has to come before those are looked at.
    const Arguments cases[] = {
        {kExampleSeriesOutput, "--plot", "2", "p.png"},
        {kExampleSeriesOutput, "--plot", "all", "frames"},
        {kExampleSeriesOutput, "--plot", "0", "p.pdf", "--color", "velocity", "--view", "xz",
         "--size", "600x450"},
        {kExampleSeriesOutput, "--plot"},
        {kExampleSeriesOutput, "--plot", "9", "p.jpg"},
        {"--plot", "all", "frames", kExampleSeriesOutput, "--csv", "0"},
        {"missing.ztp", "--plot", "0", "p.svg"},
        {kExampleSeriesOutput, "--plot", "2", "p.png", "--range", "1.4:1.6", "--point-size", "4"},
    };
    for (const Arguments& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        expect_console(sandbox.run_dump(arguments), {"", kNoPictures, 2});
        // The cases share one sandbox, so a file left behind by one also fails those after it.
        EXPECT_EQ(sandbox.files(), files_before);
        EXPECT_FALSE(sandbox.exists("frames"));
    }
}

// The picture's settings without --plot are refused as in the build that
// draws, bad values with their own reason.
TEST(DumpWithoutPicturesTest, PictureSettingsAreCheckedAsWhereTheyDraw) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    const std::string usage =
        "usage: zuravavere-dump FILE [--csv N|A-B|all | --vtk DIR | --json | --plot N OUT|all "
        "DIR]\n";
    struct Case {
        Arguments arguments;
        std::string reason;
    };
    // The first two give good values and lack only --plot. With "inf:1" the value's own reason
    // wins over the missing --plot, and with a point size of 0 it wins over the refusal of --plot
    // itself.
    const Case cases[] = {
        {{kExampleSeriesOutput, "--range", "0:1"},
         "--color, --view, --size, --range and --point-size go with --plot"},
        {{kExampleSeriesOutput, "--csv", "0", "--point-size", "2"},
         "--color, --view, --size, --range and --point-size go with --plot"},
        {{kExampleSeriesOutput, "--range", "inf:1"},
         "--range needs auto or LO:HI, two finite numbers, not \"inf:1\""},
        {{kExampleSeriesOutput, "--point-size", "0", "--plot", "0", "p.png"},
         "--point-size needs a whole number of pixels from 1 to 32, not \"0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        expect_console(sandbox.run_dump(c.arguments),
                       {"", "zuravavere-dump: " + c.reason + "\n" + usage, 2});
    }
}

TEST(DumpWithoutPicturesTest, HelpSaysThisBuildDrawsNoPictures) {
    Sandbox sandbox;
    const ToolResult result = sandbox.run_dump({"--help"});
    // The text runs from the line break before --plot all to the --color line, which pins the
    // note's place between them. PlotOfAStepIsThePictureOfItsBlock searches --help for the note's
    // opening words to tell which build it runs, so rewording them affects that test too.
    EXPECT_NE(result.standard_output.find(
                  "\n  --plot all DIR\n"
                  "             draw every block as DIR/NAME_NNNN.png, all on the same scales\n"
                  "             this build draws no pictures (configured with "
                  "ZURAVAVERE_PLOT=OFF)\n"
                  "  --color NAME\n"),
              std::string::npos)
        << result.standard_output;
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0);
}

}  // namespace
}  // namespace zuravavere::end_to_end
