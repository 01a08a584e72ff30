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

const std::string kNoPictures =
    "zuravavere-dump: --plot: this build draws no pictures (configured with ZURAVAVERE_PLOT=OFF)\n"
    "usage: zuravavere-dump FILE [--csv N|A-B|all | --vtk DIR | --json | --plot N OUT|all DIR]\n";

// On a file the build could read, nothing is drawn or created, whatever
// follows --plot.
TEST(DumpWithoutPicturesTest, PlotEndsWithStatusTwoAndNamesTheBuild) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    const std::vector<std::string> files_before = sandbox.files();
    const Arguments cases[] = {
        {kExampleSeriesOutput, "--plot", "2", "p.png"},
        {kExampleSeriesOutput, "--plot", "all", "frames"},
        {kExampleSeriesOutput, "--plot", "0", "p.pdf", "--color", "velocity", "--view", "xz",
         "--size", "600x450"},
        {kExampleSeriesOutput, "--plot"},
        {kExampleSeriesOutput, "--plot", "9", "p.jpg"},
        {"--plot", "all", "frames", kExampleSeriesOutput, "--csv", "0"},
        {"missing.ztp", "--plot", "0", "p.svg"},
    };
    for (const Arguments& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        expect_console(sandbox.run_dump(arguments), {"", kNoPictures, 2});
        EXPECT_EQ(sandbox.files(), files_before);
        EXPECT_FALSE(sandbox.exists("frames"));
    }
}

TEST(DumpWithoutPicturesTest, HelpSaysThisBuildDrawsNoPictures) {
    Sandbox sandbox;
    const ToolResult result = sandbox.run_dump({"--help"});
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
