#include "dump/plot/colour_variable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/tool_exit.h"

namespace zuravavere::dump {
namespace {

// --color takes a variable by its stored name, by that name without trailing
// blanks, or by the text every output shows for it.
TEST(ColourVariable, ColorNamesAVariableAsStoredTrimmedOrShown) {
    const std::vector<std::string> labels = {"time(ZTP)", "caf\xE9  ", "tab\there ", "  p"};
    const std::pair<std::string, std::int64_t> cases[] = {
        {"caf\xE9  ", 1}, {"caf\xE9", 1},      {"caf\\xE9", 1}, {"tab\there ", 2},
        {"tab\there", 2}, {"tab\\x09here", 2}, {"  p", 3},
    };
    for (const auto& [wanted, index] : cases) {
        EXPECT_EQ(choose_colour_variable("f.ztp", labels, wanted), index) << wanted;
    }
    EXPECT_EQ(choose_colour_variable("f.ztp", labels, std::nullopt), 1);
    EXPECT_FALSE(names_variable("p", "  p"));
    EXPECT_FALSE(names_variable("caf\\xe9", "caf\xE9"));  // the escape is upper-case
}

// A name as stored wins over an earlier variable that only shows that way.
TEST(ColourVariable, AStoredNameWinsOverAShownOne) {
    const std::vector<std::string> labels = {"caf\xE9", "caf\\xE9", "v "};
    const std::pair<std::string, std::int64_t> cases[] = {
        {"caf\\xE9", 1}, {"caf\xE9", 0}, {"v", 2}, {"v ", 2}};
    for (const auto& [wanted, index] : cases) {
        EXPECT_EQ(choose_colour_variable("f.ztp", labels, wanted), index) << wanted;
    }
}

// A name may leave out the converter's "(ZTP)" suffix when one variable
// alone ends in it after that name; a name that fits a variable as it stands
// comes first.
TEST(ColourVariable, ANameWithoutItsZtpSuffixFindsTheOneVariableItFits) {
    struct Case {
        std::vector<std::string> labels;
        std::string wanted;
        std::optional<std::int64_t> variable;  // nothing: refused
    };
    const Case cases[] = {
        {{"time(ZTP)", "velocity"}, "time", 0},
        {{"velocity", "time(ZTP)  "}, "time", 1},
        {{"u", "caf\xE9(ZTP)"}, "caf\\xE9", 1},
        {{"time(ZTP)", "time"}, "time", 1},
        {{"time(ZTP)", "time(ZTP) "}, "time", std::nullopt},
        {{"time(ZTP)", "x", "time(ZTP)"}, "time", std::nullopt},
        {{"time (ZTP)"}, "time", std::nullopt},
        {{"time(ztp)"}, "time", std::nullopt},
        {{"time(ZTP)"}, "tim", std::nullopt},
        {{"(ZTP)"}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.labels) + " " + c.wanted);
        if (c.variable) {
            EXPECT_EQ(choose_colour_variable("f.ztp", c.labels, c.wanted), c.variable);
        } else {
            EXPECT_THROW(choose_colour_variable("f.ztp", c.labels, c.wanted), ToolExit);
        }
    }
}

TEST(ColourVariable, AnUnknownNameListsTheShownNames) {
    const std::vector<std::string> labels = {"caf\xE9  ", "u"};
    try {
        choose_colour_variable("f.ztp", labels, std::string("v"));
        ADD_FAILURE() << "accepted";
    } catch (const ToolExit& exit) {
        EXPECT_EQ(exit.text(),
                  "zuravavere-dump: f.ztp: --color v: no such variable; the file has "
                  "\"caf\\xE9\", \"u\"\n");
        EXPECT_EQ(exit.status(), 1);
    }
}

}  // namespace
}  // namespace zuravavere::dump
