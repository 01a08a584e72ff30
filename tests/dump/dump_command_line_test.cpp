#include "dump/dump_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tool_exit.h"
#include "support/argument_vector.h"

namespace zuravavere::dump {
namespace {

using Arguments = std::vector<std::string>;

DumpSettings parse(const Arguments& arguments) {
    zuravavere::testing::ArgumentVector argv("zuravavere-dump", arguments);
    return parse_dump_command_line(argv.count(), argv.data());
}

TEST(DumpCommandLine, FileAndOptionalBlocksInAnyOrder) {
    struct Case {
        Arguments arguments;
        std::string file_name;
        std::optional<BlockRange> csv_blocks;
        std::optional<std::string> vtk_directory;
    };
    const auto one = [](std::int64_t block) { return BlockRange{block, block, false}; };
    const Case cases[] = {
        {{"out.ztp"}, "out.ztp", std::nullopt, std::nullopt},
        {{"out.ztp", "--csv", "0"}, "out.ztp", one(0), std::nullopt},
        {{"--csv", "12", "out.ztp"}, "out.ztp", one(12), std::nullopt},
        {{"--csv=3", "out.ztp"}, "out.ztp", one(3), std::nullopt},
        {{"out.ztp", "--csv", "007"}, "out.ztp", one(7), std::nullopt},
        {{"--", "-dash.ztp"}, "-dash.ztp", std::nullopt, std::nullopt},
        {{"-"}, "-", std::nullopt, std::nullopt},
        {{"a.ztp", "--csv", "1", "--csv", "2"}, "a.ztp", one(2), std::nullopt},
        {{"a.ztp", "--csv", "all"}, "a.ztp", BlockRange{0, std::nullopt, true}, std::nullopt},
        {{"a.ztp", "--csv=2-5"}, "a.ztp", BlockRange{2, 5, true}, std::nullopt},
        {{"a.ztp", "--csv", "4-4"}, "a.ztp", BlockRange{4, 4, true}, std::nullopt},
        {{"a.ztp", "--csv", "01-0010"}, "a.ztp", BlockRange{1, 10, true}, std::nullopt},
        {{"--vtk", "out dir", "a.ztp"}, "a.ztp", std::nullopt, "out dir"},
        {{"a.ztp", "--vtk=-x"}, "a.ztp", std::nullopt, "-x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const DumpSettings settings = parse(c.arguments);
        EXPECT_EQ(settings.file_name, c.file_name);
        EXPECT_EQ(settings.csv_blocks, c.csv_blocks);
        EXPECT_EQ(settings.vtk_directory, c.vtk_directory);
        EXPECT_FALSE(settings.json);
    }
    EXPECT_TRUE(parse({"--json", "out.ztp"}).json);
    EXPECT_TRUE(parse({"out.ztp", "--json"}).json);
}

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
    EXPECT_EQ(plot_format_for("a/b.c.png"), PlotFormat::png);
    EXPECT_EQ(plot_format_for("B.Svg"), PlotFormat::svg);
    EXPECT_EQ(plot_format_for("x.pdf"), PlotFormat::pdf);
    EXPECT_EQ(plot_format_for("png"), std::nullopt);
    EXPECT_EQ(plot_format_for("x.png/y"), std::nullopt);
}

TEST(DumpCommandLine, MistakesGiveTheReasonAndUsageWithStatusTwo) {
    const std::string kNotBlocks =
        "--csv needs a block number (0, 1, ...), a range A-B or all, not ";
    struct Case {
        Arguments arguments;
        std::string reason;
    };
    const Case cases[] = {
        {{}, "no FILE given"},
        {{"--csv", "1"}, "no FILE given"},
        {{"out.ztp", "--csv"}, "--csv needs a block number"},
        {{"out.ztp", "--vtk"}, "--vtk needs a folder"},
        {{"out.ztp", "--vtk="}, "--vtk needs a folder"},
        {{"out.ztp", "--vtk", ""}, "--vtk needs a folder"},
        {{"out.ztp", "--vtk", "d", "--csv", "1"}, "--csv, --vtk and --json exclude each other"},
        {{"out.ztp", "--json", "--csv", "1"}, "--csv, --vtk and --json exclude each other"},
        {{"--json", "out.ztp", "--vtk=d"}, "--csv, --vtk and --json exclude each other"},
        {{"out.ztp", "--JSON"}, "unknown option --JSON"},
        {{"out.ztp", "--csv", "5-3"}, "--csv 5-3: the range ends before it starts"},
        {{"out.ztp", "--csv", "-1"}, kNotBlocks + "\"-1\""},
        {{"out.ztp", "--csv", "+1"}, kNotBlocks + "\"+1\""},
        {{"out.ztp", "--csv", "1.5"}, kNotBlocks + "\"1.5\""},
        {{"out.ztp", "--csv", " 1"}, kNotBlocks + "\" 1\""},
        {{"out.ztp", "--csv", ""}, kNotBlocks + "\"\""},
        {{"out.ztp", "--csv", "99999999999999999999"}, kNotBlocks + "\"99999999999999999999\""},
        {{"out.ztp", "--csv", "3-"}, kNotBlocks + "\"3-\""},
        {{"out.ztp", "--csv", "-2"}, kNotBlocks + "\"-2\""},
        {{"out.ztp", "--csv", "a-b"}, kNotBlocks + "\"a-b\""},
        {{"out.ztp", "--csv", "1-2-3"}, kNotBlocks + "\"1-2-3\""},
        {{"out.ztp", "--csv", "1--2"}, kNotBlocks + "\"1--2\""},
        {{"out.ztp", "--csv", "ALL"}, kNotBlocks + "\"ALL\""},
        {{"out.ztp", "--csv", "all-3"}, kNotBlocks + "\"all-3\""},
        {{"out.ztp", "--csv", "1 -2"}, kNotBlocks + "\"1 -2\""},
        {{"out.ztp", "--csv="}, kNotBlocks + "\"\""},
        {{"out.ztp", "-x"}, "unknown option -x"},
        {{"--csv3", "out.ztp"}, "unknown option --csv3"},
        {{"a.ztp", "b.ztp"}, "one FILE only; \"b.ztp\" is one too many"},
        {{"a.ztp", "--plot", "0"},
         "--plot needs a block number or all, then the picture or the folder"},
        {{"a.ztp", "--plot", "0", ""},
         "--plot needs a block number or all, then the picture or the folder"},
        {{"a.ztp", "--plot", "1-2", "p.png"},
         "--plot needs a block number (0, 1, ...) or all, not \"1-2\""},
        {{"a.ztp", "--plot", "x", "p.png"},
         "--plot needs a block number (0, 1, ...) or all, not \"x\""},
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
        {{"a.ztp", "--color", "u"}, "--color, --view and --size go with --plot"},
        {{"a.ztp", "--csv", "0", "--size", "500x500"}, "--color, --view and --size go with --plot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        try {
            parse(c.arguments);
            ADD_FAILURE() << "accepted";
        } catch (const ToolExit& exit) {
            EXPECT_EQ(exit.text(), "zuravavere-dump: " + c.reason + "\n" + kDumpUsage);
            EXPECT_EQ(exit.stream(), ConsoleStream::standard_error);
            EXPECT_EQ(exit.status(), 2);
        }
    }
}

TEST(DumpCommandLine, VersionOnStandardOutputWithStatusZero) {
    for (const Arguments& arguments : {Arguments{"--version"}, Arguments{"out.ztp", "--version"},
                                       Arguments{"--version", "--csv", "x"}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        try {
            parse(arguments);
            ADD_FAILURE() << "no version";
        } catch (const ToolExit& exit) {
            EXPECT_EQ(exit.text(), std::string("zuravavere-dump ") + ZURAVAVERE_VERSION + "\n");
            EXPECT_EQ(exit.stream(), ConsoleStream::standard_output);
            EXPECT_EQ(exit.status(), 0);
        }
    }
}

TEST(DumpCommandLine, HelpOnStandardOutputWithStatusZero) {
    const Arguments cases[] = {{"-h"}, {"--help"}, {"out.ztp", "-h"}, {"--csv", "1", "--help"}};
    for (const Arguments& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        try {
            parse(arguments);
            ADD_FAILURE() << "no help";
        } catch (const ToolExit& exit) {
            EXPECT_EQ(exit.text(), dump_help_text());
            EXPECT_EQ(exit.text().rfind(kDumpUsage, 0), 0u) << "starts with the usage line";
            EXPECT_EQ(exit.stream(), ConsoleStream::standard_output);
            EXPECT_EQ(exit.status(), 0);
        }
    }
}

}  // namespace
}  // namespace zuravavere::dump
