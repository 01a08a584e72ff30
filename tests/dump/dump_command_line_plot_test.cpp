// --plot on the command line of the build that draws pictures (ZURAVAVERE_PLOT).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "dump/dump_command_line.h"
#include "dump_command_line_checks.h"

namespace zuravavere::dump {
namespace {

using command_line_checks::Arguments;
using command_line_checks::expect_usage_mistake;
using command_line_checks::parse;

TEST(DumpCommandLine, PlotTakesABlockOrAllAndItsOptionsInAnyOrder) {
    struct Case {
        Arguments arguments;
        std::optional<std::int64_t> block;
        std::string output;
        std::optional<std::string> colour_variable;
        PlotView view;
        PlotSize size;
    };
    const Case cases[] = {
        {{"a.ztp", "--plot", "3", "p.png"}, 3, "p.png", std::nullopt, PlotView::xy, {1200, 900}},
        {{"--plot", "all", "frames", "a.ztp"},
         std::nullopt,
         "frames",
         std::nullopt,
         PlotView::xy,
         {1200, 900}},
        {{"--view", "yz", "--color", "u v", "a.ztp", "--plot", "0", "d/P.SVG", "--size", "640x480"},
         0,
         "d/P.SVG",
         "u v",
         PlotView::yz,
         {640, 480}},
        {{"a.ztp", "--plot", "007", "p.pdf", "--view=xz", "--color=", "--size=400x16000"},
         7,
         "p.pdf",
         "",
         PlotView::xz,
         {400, 16000}},
        // A setting given again takes its last value.
        {{"a.ztp", "--size", "500x500", "--plot", "1", "p.png", "--size=640x400", "--view", "xz",
          "--color", "u", "--view=yz", "--color=v", "--view", "xy"},
         1,
         "p.png",
         "v",
         PlotView::xy,
         {640, 400}},
        {{"--color", "u", "--color", "", "a.ztp", "--plot", "all", "d", "--size", "400x400",
          "--size", "400x400"},
         std::nullopt,
         "d",
         "",
         PlotView::xy,
         {400, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const DumpSettings settings = parse(c.arguments);
        EXPECT_EQ(settings.file_name, "a.ztp");
        ASSERT_TRUE(settings.plot);
        EXPECT_EQ(settings.plot->block, c.block);
        EXPECT_EQ(settings.plot->output, c.output);
        EXPECT_EQ(settings.plot->colour_variable, c.colour_variable);
        EXPECT_EQ(settings.plot->view, c.view);
        EXPECT_EQ(settings.plot->size, c.size);
    }
    EXPECT_EQ(parse({"a.ztp", "--plot", "3", "p.png"}).plot_step, std::nullopt);
    EXPECT_EQ(parse({"a.ztp", "--plot", "all", "d"}).plot_step, std::nullopt);
    EXPECT_EQ(plot_format_for("a/b.c.png"), PlotFormat::png);
    EXPECT_EQ(plot_format_for("B.Svg"), PlotFormat::svg);
    EXPECT_EQ(plot_format_for("x.pdf"), PlotFormat::pdf);
    EXPECT_EQ(plot_format_for("png"), std::nullopt);
    EXPECT_EQ(plot_format_for("x.png/y"), std::nullopt);
}

// --plot step=S OUT draws the block of step S, found in the file: the step
// is kept beside the settings, whose block is left for it.
TEST(DumpCommandLine, PlotTakesAStepNumberInsteadOfABlock) {
    const std::pair<Arguments, std::int64_t> cases[] = {
        {{"a.ztp", "--plot", "step=400", "p.png"}, 400},
        {{"--plot", "step=-7", "d/p.svg", "a.ztp", "--color", "u"}, -7},
        {{"a.ztp", "--plot", "step=0300", "p.pdf"}, 300},
    };
    for (const auto& [arguments, step] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const DumpSettings settings = parse(arguments);
        ASSERT_TRUE(settings.plot);
        EXPECT_EQ(settings.plot_step, step);
        EXPECT_EQ(settings.plot->block, std::nullopt);
        EXPECT_EQ(settings.plot->output, arguments[arguments[0] == "a.ztp" ? 3 : 2]);
    }
}

// Without them, auto and the size from the particle count; the last given counts.
TEST(DumpCommandLine, PlotTakesARangeAndAPointSize) {
    struct Case {
        Arguments arguments;
        std::optional<ColourRange> range;
        std::optional<int> point_size;
    };
    const Case cases[] = {
        {{"a.ztp", "--plot", "0", "p.png"}, std::nullopt, std::nullopt},
        {{"a.ztp", "--plot", "0", "p.png", "--range", "-500:500", "--point-size", "1"},
         ColourRange{-500, 500},
         1},
        {{"--range=0.25:1e3", "--point-size=32", "a.ztp", "--plot", "all", "d"},
         ColourRange{0.25, 1000},
         32},
        {{"a.ztp", "--plot", "0", "p.png", "--range", "-3.4028235e38:-1.5", "--point-size", "07"},
         ColourRange{-3.4028235e38, -1.5},
         7},
        {{"a.ztp", "--range", "0:1", "--plot", "0", "p.png", "--range", "auto", "--point-size", "3",
          "--point-size", "5"},
         std::nullopt,
         5},
        {{"a.ztp", "--range", "auto", "--plot", "0", "p.png", "--range", ".5:2"},
         ColourRange{0.5, 2},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const DumpSettings settings = parse(c.arguments);
        ASSERT_TRUE(settings.plot);
        EXPECT_EQ(settings.plot->colour_range, c.range);
        EXPECT_EQ(settings.plot->point_size, c.point_size);
    }
}

TEST(DumpCommandLine, PlotMistakesGiveTheReasonAndUsageWithStatusTwo) {
    struct Case {
        Arguments arguments;
        std::string reason;
    };
    const Case cases[] = {
        {{"a.ztp", "--plot", "0"},
         "--plot needs a block number or all, then the picture or the folder"},
        {{"a.ztp", "--plot", "0", ""},
         "--plot needs a block number or all, then the picture or the folder"},
        {{"a.ztp", "--plot", "1-2", "p.png"},
         "--plot needs a block number (0, 1, ...) or all, not \"1-2\""},
        {{"a.ztp", "--plot", "x", "p.png"},
         "--plot needs a block number (0, 1, ...) or all, not \"x\""},
        {{"a.ztp", "--plot", "step=100-300", "p.png"},
         "--plot needs step=S with one step number, not \"step=100-300\""},
        {{"a.ztp", "--plot", "step=", "p.png"},
         "--plot needs step=S with one step number, not \"step=\""},
        {{"a.ztp", "--plot", "step=4", "p.jpg"},
         "--plot step=4 p.jpg: the picture's name must end in .png, .svg or .pdf"},
        {{"a.ztp", "--plot", "step=4", "p.png", "--time", "step"}, "--time goes with --vtk"},
        {{"a.ztp", "--plot", "0", "p.jpg"},
         "--plot 0 p.jpg: the picture's name must end in .png, .svg or .pdf"},
        {{"a.ztp", "--plot", "0", "d.png/p"},
         "--plot 0 d.png/p: the picture's name must end in .png, .svg or .pdf"},
        {{"a.ztp", "--plot", "0", "p.png", "--csv", "0"},
         "--plot excludes --csv, --vtk and --json"},
        {{"a.ztp", "--json", "--plot", "all", "d"}, "--plot excludes --csv, --vtk and --json"},
        {{"a.ztp", "--plot", "0", "p.png", "--view", "zx"},
         "--view needs xy, xz or yz, not \"zx\""},
        {{"a.ztp", "--plot", "0", "p.png", "--view"}, "--view needs a value"},
        {{"a.ztp", "--plot", "0", "p.png", "--size", "399x300"},
         "--size needs WIDTHxHEIGHT in pixels, each from 400 to 16000, not \"399x300\""},
        {{"a.ztp", "--plot", "0", "p.png", "--size=500x16001"},
         "--size needs WIDTHxHEIGHT in pixels, each from 400 to 16000, not \"500x16001\""},
        {{"a.ztp", "--plot", "0", "p.png", "--size", "500X500"},
         "--size needs WIDTHxHEIGHT in pixels, each from 400 to 16000, not \"500X500\""},
        {{"a.ztp", "--plot", "0", "p.png", "--size", "+500x500"},
         "--size needs WIDTHxHEIGHT in pixels, each from 400 to 16000, not \"+500x500\""},
        // A mode given twice, whatever its values.
        {{"a.ztp", "--plot", "0", "x0.png", "--plot", "1", "x1.png"},
         "--plot given twice: one mode per run"},
        {{"a.ztp", "--plot", "all", "d", "--plot", "all", "d"},
         "--plot given twice: one mode per run"},
        {{"a.ztp", "--plot", "0", "p.png", "--json", "--plot", "all", "d"},
         "--plot given twice: one mode per run"},
        // Each value of a repeated setting must be right, the replaced one too.
        {{"a.ztp", "--plot", "0", "p.png", "--view", "zx", "--view", "xy"},
         "--view needs xy, xz or yz, not \"zx\""},
    };
    for (const Case& c : cases) {
        expect_usage_mistake(c.arguments, c.reason);
    }
}

}  // namespace
}  // namespace zuravavere::dump
