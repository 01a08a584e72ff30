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

TEST(DumpCommandLine, FileAndOptionalBlockInAnyOrder) {
    struct Case {
        Arguments arguments;
        std::string file_name;
        std::optional<std::int64_t> csv_block;
    };
    const Case cases[] = {
        {{"out.ztp"}, "out.ztp", std::nullopt},
        {{"out.ztp", "--csv", "0"}, "out.ztp", 0},
        {{"--csv", "12", "out.ztp"}, "out.ztp", 12},
        {{"--csv=3", "out.ztp"}, "out.ztp", 3},
        {{"out.ztp", "--csv", "007"}, "out.ztp", 7},
        {{"--", "-dash.ztp"}, "-dash.ztp", std::nullopt},
        {{"-"}, "-", std::nullopt},
        {{"a.ztp", "--csv", "1", "--csv", "2"}, "a.ztp", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const DumpSettings settings = parse(c.arguments);
        EXPECT_EQ(settings.file_name, c.file_name);
        EXPECT_EQ(settings.csv_block, c.csv_block);
    }
}

TEST(DumpCommandLine, MistakesGiveTheReasonAndUsageWithStatusTwo) {
    struct Case {
        Arguments arguments;
        std::string reason;
    };
    const Case cases[] = {
        {{}, "no FILE given"},
        {{"--csv", "1"}, "no FILE given"},
        {{"out.ztp", "--csv"}, "--csv needs a block number"},
        {{"out.ztp", "--csv", "-1"}, "--csv needs a block number (0, 1, ...), not \"-1\""},
        {{"out.ztp", "--csv", "+1"}, "--csv needs a block number (0, 1, ...), not \"+1\""},
        {{"out.ztp", "--csv", "1.5"}, "--csv needs a block number (0, 1, ...), not \"1.5\""},
        {{"out.ztp", "--csv", " 1"}, "--csv needs a block number (0, 1, ...), not \" 1\""},
        {{"out.ztp", "--csv", ""}, "--csv needs a block number (0, 1, ...), not \"\""},
        {{"out.ztp", "--csv", "99999999999999999999"},
         "--csv needs a block number (0, 1, ...), not \"99999999999999999999\""},
        {{"out.ztp", "--csv="}, "--csv needs a block number (0, 1, ...), not \"\""},
        {{"out.ztp", "-x"}, "unknown option -x"},
        {{"--csv3", "out.ztp"}, "unknown option --csv3"},
        {{"a.ztp", "b.ztp"}, "one FILE only; \"b.ztp\" is one too many"},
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
