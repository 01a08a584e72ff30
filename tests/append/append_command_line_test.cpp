// zuravavere-append's command line: what each line sets, and the mistakes
// that end with status 2 and the usage line.
#include "append/append_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zuravavere::append {
namespace {

// Puts the program name in front, as a real argv has it, so the tests list only what follows. The
// array has no null pointer at its end, unlike main's, so the parser has to stop at the count.
AppendSettings parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "zuravavere-append");
    return parse_append_command_line(static_cast<int>(arguments.size()), arguments.data());
}

TEST(AppendCommandLine, OptionsAnywhereAndOperandsInOrder) {
    // Options stand before, between and after the operands here: the first operand is still OUT
    // and the others keep their order as inputs. The value of --scale is kept as text, "2.5", not
    // as a number.
    const AppendSettings settings =
        parse({"--all", "out_bin.ztp", "-s", "a_1.ztp", "--scale=2.5", "b_2.ztp"});
    EXPECT_TRUE(settings.all);
    EXPECT_TRUE(settings.swap);
    EXPECT_TRUE(settings.scale_given);
    EXPECT_EQ(settings.scale_text, "2.5");
    EXPECT_EQ(settings.out, "out_bin.ztp");
    EXPECT_EQ(settings.input_names, (std::vector<std::string>{"a_1.ztp", "b_2.ztp"}));

    // After "--" the text "--all" is an input name and leaves `all` false.
    const AppendSettings spaced = parse({"--swap", "--scale", "3", "o", "--", "--all", "-"});
    EXPECT_TRUE(spaced.swap);
    EXPECT_FALSE(spaced.all);
    EXPECT_EQ(spaced.scale_text, "3");
    EXPECT_EQ(spaced.input_names, (std::vector<std::string>{"--all", "-"}));

    EXPECT_TRUE(parse({"--help"}).help);
    // A lone operand without -h would be refused for its missing INPUT, so help has to win over
    // that check.
    EXPECT_TRUE(parse({"-h", "x"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
}

TEST(AppendCommandLine, MistakesEndWithStatusTwoAndTheUsage) {
    struct Case {
        std::vector<const char*> arguments;
        std::string reason;
    };
    // The -f case has valid operands before it, so only the option can be at fault. "--al" shows
    // that a shortened long option is refused, where getopt_long would accept it.
    const std::vector<Case> cases = {
        {{}, "no OUT and no INPUT given"},
        {{"out_bin.ztp"}, "no INPUT given after OUT"},
        {{"out_bin.ztp", "a_1.ztp", "-f", "2"}, "unknown option -f"},
        {{"--al", "o", "a"}, "unknown option --al"},
        {{"o", "a", "--scale"}, "--scale needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        try {
            parse(c.arguments);
            // Reached only when nothing was thrown. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ToolExit& mistake) {
            EXPECT_EQ(mistake.status(), 2);
            EXPECT_EQ(mistake.stream(), ConsoleStream::standard_error);
            // The whole text is compared: the reason on its own line, then the usage, with nothing
            // after it.
            EXPECT_EQ(mistake.text(), "zuravavere-append: " + c.reason + "\n" + kAppendUsage);
        }
    }
}

TEST(AppendCommandLine, HelpNamesEveryOptionAndVersionTheProjects) {
    const std::string help = append_help_text();
    // With position 0, rfind can match only at the very start, so this checks that the help opens
    // with the usage line.
    EXPECT_EQ(help.rfind(kAppendUsage, 0), 0u);
    for (const char* option :
         {"--all", "-s, --swap", "--scale RATE", "--version", "-h, --help", "ZURAVAVERE_THREADS"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // Built from ZURAVAVERE_VERSION, so a new version needs no change here.
    EXPECT_EQ(append_version_text(), std::string("zuravavere-append ") + ZURAVAVERE_VERSION + "\n");
}

}  // namespace
}  // namespace zuravavere::append
