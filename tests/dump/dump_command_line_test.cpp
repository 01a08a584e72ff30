// The dump's command line in either build; --plot's own forms are in
// dump_command_line_plot_test.cpp and dump_command_line_no_plot_test.cpp.
#include "dump/dump_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/tool_exit.h"
#include "dump_command_line_checks.h"

namespace zuravavere::dump {
namespace {

using command_line_checks::Arguments;
using command_line_checks::expect_usage_mistake;
using command_line_checks::parse;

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
        {{"a.ztp", "--csv", "all"}, "a.ztp", BlockRange{0, std::nullopt, true}, std::nullopt},
        {{"a.ztp", "--csv=2-5"}, "a.ztp", BlockRange{2, 5, true}, std::nullopt},
        {{"a.ztp", "--csv", "4-4"}, "a.ztp", BlockRange{4, 4, true}, std::nullopt},
        {{"a.ztp", "--csv", "01-0010"}, "a.ztp", BlockRange{1, 10, true}, std::nullopt},
        {{"--vtk", "out dir", "a.ztp"}, "a.ztp", std::nullopt, "out dir"},
        {{"a.ztp", "--vtk=-x"}, "a.ztp", std::nullopt, "-x"},
        // By step number: steps may be negative, and a range's order is the
        // blocks', known only from the file.
        {{"a.ztp", "--csv", "step=400"}, "a.ztp", BlockRange{400, 400, false, true}, std::nullopt},
        {{"--csv=step=-5", "a.ztp"}, "a.ztp", BlockRange{-5, -5, false, true}, std::nullopt},
        {{"a.ztp", "--csv", "step=100-300"},
         "a.ztp",
         BlockRange{100, 300, true, true},
         std::nullopt},
        {{"a.ztp", "--csv", "step=300-100"},
         "a.ztp",
         BlockRange{300, 100, true, true},
         std::nullopt},
        {{"a.ztp", "--csv", "step=-20--10"},
         "a.ztp",
         BlockRange{-20, -10, true, true},
         std::nullopt},
        {{"a.ztp", "--csv", "step=-2147483648-2147483647"},
         "a.ztp",
         BlockRange{-2147483648LL, 2147483647, true, true},
         std::nullopt},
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

TEST(DumpCommandLine, MistakesGiveTheReasonAndUsageWithStatusTwo) {
    const std::string kNotBlocks =
        "--csv needs a block number (0, 1, ...), a range A-B or all, not ";
    const std::string kWithoutPlot =
        "--color, --view, --size, --range and --point-size go with --plot";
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
        {{"out.ztp", "--csv", "STEP=1"}, kNotBlocks + "\"STEP=1\""},
        {{"a.ztp", "--color", "u"}, kWithoutPlot},
        {{"a.ztp", "--csv", "0", "--size", "500x500"}, kWithoutPlot},
        {{"a.ztp", "--range", "auto"}, kWithoutPlot},
        {{"a.ztp", "--json", "--point-size=3"}, kWithoutPlot},
    };
    for (const Case& c : cases) {
        expect_usage_mistake(c.arguments, c.reason);
    }
}

// --range and --point-size are checked where they stand, in the build that
// draws and in the one that does not, as --size is: each value given, the
// replaced one too, before anything about --plot.
TEST(DumpCommandLine, RangeAndPointSizeMistakes) {
    const std::string kNotRange = "--range needs auto or LO:HI, two finite numbers, not ";
    const std::string kNotSide = "--point-size needs a whole number of pixels from 1 to 32, not ";
    struct Case {
        Arguments arguments;
        std::string reason;
    };
    const Case cases[] = {
        {{"a.ztp", "--range", "5"}, kNotRange + "\"5\""},
        {{"a.ztp", "--range", ""}, kNotRange + "\"\""},
        {{"a.ztp", "--range=:1"}, kNotRange + "\":1\""},
        {{"a.ztp", "--range", "0:"}, kNotRange + "\"0:\""},
        {{"a.ztp", "--range", "0:1:2"}, kNotRange + "\"0:1:2\""},
        {{"a.ztp", "--range", "0,1"}, kNotRange + "\"0,1\""},
        {{"a.ztp", "--range", "+0:1"}, kNotRange + "\"+0:1\""},
        {{"a.ztp", "--range", "0: 1"}, kNotRange + "\"0: 1\""},
        {{"a.ztp", "--range", "nan:1"}, kNotRange + "\"nan:1\""},
        {{"a.ztp", "--range", "-inf:inf"}, kNotRange + "\"-inf:inf\""},
        {{"a.ztp", "--range", "0:1e39"}, kNotRange + "\"0:1e39\""},
        {{"a.ztp", "--range", "-3.40282357e38:0"}, kNotRange + "\"-3.40282357e38:0\""},
        {{"a.ztp", "--range", "0:1e400"}, kNotRange + "\"0:1e400\""},
        {{"a.ztp", "--range", "0x10:0x20"}, kNotRange + "\"0x10:0x20\""},
        {{"a.ztp", "--range", "AUTO"}, kNotRange + "\"AUTO\""},
        {{"a.ztp", "--range", "5:1"}, "--range 5:1: LO must be below HI"},
        {{"a.ztp", "--range", "2:2.0"}, "--range 2:2.0: LO must be below HI"},
        {{"a.ztp", "--range"}, "--range needs a value"},
        {{"a.ztp", "--point-size", "0"}, kNotSide + "\"0\""},
        {{"a.ztp", "--point-size", "33"}, kNotSide + "\"33\""},
        {{"a.ztp", "--point-size", "100"}, kNotSide + "\"100\""},
        {{"a.ztp", "--point-size", "2.5"}, kNotSide + "\"2.5\""},
        {{"a.ztp", "--point-size", "+4"}, kNotSide + "\"+4\""},
        {{"a.ztp", "--point-size="}, kNotSide + "\"\""},
        {{"a.ztp", "--point-size"}, "--point-size needs a value"},
        // The replaced value must be right too.
        {{"a.ztp", "--range", "1:0", "--range", "auto"}, "--range 1:0: LO must be below HI"},
        {{"a.ztp", "--point-size", "0", "--point-size", "4"}, kNotSide + "\"0\""},
        // Checked before the lack of --plot is.
        {{"a.ztp", "--csv", "0", "--range", "x"}, kNotRange + "\"x\""},
    };
    for (const Case& c : cases) {
        expect_usage_mistake(c.arguments, c.reason);
    }
}

TEST(DumpCommandLine, StepsThatAreNotStepNumbersAreMistakes) {
    const std::string kNotSteps = "--csv needs step=S or step=A-B with step numbers, not ";
    for (const char* text :
         {"step=", "step=x", "step=1-", "step=-", "step=+1", "step=1.5", "step= 1", "step=1-2-3",
          "step=2147483648", "step=-2147483649", "step=1--", "step=all", "step=1 -2"}) {
        expect_usage_mistake({"out.ztp", "--csv", text}, kNotSteps + "\"" + text + "\"");
    }
}

// --time goes with --vtk, in either spelling, the last one given counting.
TEST(DumpCommandLine, TimeChoosesTheCollectionsTimeStepsWithVtk) {
    const std::pair<Arguments, std::optional<TimeStepSource>> cases[] = {
        {{"a.ztp", "--vtk", "d"}, std::nullopt},
        {{"a.ztp", "--vtk", "d", "--time", "time"}, TimeStepSource::time},
        {{"--time=step", "a.ztp", "--vtk", "d"}, TimeStepSource::step},
        {{"a.ztp", "--time", "index", "--vtk=d"}, TimeStepSource::index},
        {{"a.ztp", "--time", "index", "--vtk=d", "--time=time", "--time", "step"},
         TimeStepSource::step},
    };
    for (const auto& [arguments, source] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const DumpSettings settings = parse(arguments);
        EXPECT_EQ(settings.vtk_directory, "d");
        EXPECT_EQ(settings.vtk_time_steps, source);
    }
    const std::pair<Arguments, std::string> mistakes[] = {
        {{"a.ztp", "--time", "step"}, "--time goes with --vtk"},
        {{"a.ztp", "--csv", "0", "--time=index"}, "--time goes with --vtk"},
        {{"a.ztp", "--json", "--time", "time"}, "--time goes with --vtk"},
        {{"a.ztp", "--vtk", "d", "--time"}, "--time needs a value"},
        {{"a.ztp", "--vtk", "d", "--time", "TIME"},
         "--time needs time, step or index, not \"TIME\""},
        {{"a.ztp", "--vtk", "d", "--time="}, "--time needs time, step or index, not \"\""},
        // Each value must be valid, not only the last.
        {{"a.ztp", "--vtk", "d", "--time", "steps", "--time", "step"},
         "--time needs time, step or index, not \"steps\""},
    };
    for (const auto& [arguments, reason] : mistakes) {
        expect_usage_mistake(arguments, reason);
    }
}

// A mode given again would replace the first silently: the same mistake as
// two different modes, whatever the values and spellings; the first mode
// repeated is named.
TEST(DumpCommandLine, ModeGivenTwiceIsAMistake) {
    // The second member is the mode the message must name. In the last row --csv comes round again
    // before --vtk does, so --csv is named although --vtk was given first. The row with --json and
    // two --csv shows that a repeat is reported ahead of the clash between different modes.
    const std::pair<Arguments, std::string> cases[] = {
        {{"a.ztp", "--csv", "1", "--csv", "2"}, "--csv"},
        {{"a.ztp", "--csv", "0", "--csv", "0"}, "--csv"},
        {{"a.ztp", "--csv", "all", "--csv=0"}, "--csv"},
        {{"--csv=1-2", "a.ztp", "--csv=all"}, "--csv"},
        {{"a.ztp", "--vtk", "va", "--vtk", "vb"}, "--vtk"},
        {{"a.ztp", "--vtk=va", "--vtk", "va"}, "--vtk"},
        {{"a.ztp", "--json", "--json"}, "--json"},
        {{"a.ztp", "--json", "--csv", "0", "--csv", "1"}, "--csv"},
        {{"--vtk", "v", "--csv", "0", "a.ztp", "--csv", "1", "--vtk", "w"}, "--csv"},
    };
    for (const auto& [arguments, mode] : cases) {
        expect_usage_mistake(arguments, mode + " given twice: one mode per run");
    }
}

// The version leaves the parser as a ToolExit, the same path that help takes, so a normal return
// from parse is the failure here.
TEST(DumpCommandLine, VersionOnStandardOutputWithStatusZero) {
    // The last row has no file and a bad block, "x", yet still gives the version: the request wins
    // over mistakes elsewhere on the line.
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
    // In the last row the file is missing, which would be a mistake by itself; asking for help
    // comes first.
    const Arguments cases[] = {{"-h"}, {"--help"}, {"out.ztp", "-h"}, {"--csv", "1", "--help"}};
    for (const Arguments& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        try {
            parse(arguments);
            ADD_FAILURE() << "no help";
        } catch (const ToolExit& exit) {
            EXPECT_EQ(exit.text(), dump_help_text());
            // rfind with position 0 can match only at the very start, so it returns 0 for a text
            // that begins with the usage line and npos for any other.
            EXPECT_EQ(exit.text().rfind(kDumpUsage, 0), 0u) << "starts with the usage line";
            EXPECT_EQ(exit.stream(), ConsoleStream::standard_output);
            EXPECT_EQ(exit.status(), 0);
        }
    }
}

}  // namespace
}  // namespace zuravavere::dump
