/*
 * Checks, one table row at a time, whether the three locale variables together select UTF-8 text.
 */
#include "front_end/console_setup.h"

#include <gtest/gtest.h>

namespace zuravavere {
namespace {

// The first variable set in the order lc_all, lc_ctype, lang decides alone: "C" in lc_all gives
// false even though both others name UTF-8.
TEST(LocaleUsesUtf8, TheVariableThatSetsLcCtypeDecides) {
    const struct {
        // A null pointer stands for an unset variable.
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        bool utf8;
    } cases[] = {
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, "en_US.utf8", true},
        {nullptr, nullptr, "ja_JP.UTF-8@cjknarrow", true},
        {nullptr, nullptr, "ja_JP.SJIS", false},
        {nullptr, nullptr, "UTF-8", false},  // no codeset part
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, nullptr, false},
        {"", "", "C.UTF-8", true},  // empty variables do not count
        {nullptr, "C.UTF-8", "C", true},
        {nullptr, "C", "C.UTF-8", false},
        {"C", "C.UTF-8", "C.UTF-8", false},
        {"en_GB.UTF-8", "C", nullptr, true},
        {nullptr, nullptr, "de_DE.utf16", false},
    };
    for (const auto& c : cases) {
        // Unset variables show as "-" so that a failing row tells them from empty ones.
        SCOPED_TRACE(::testing::Message()
                     << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
                     << (c.lang ? c.lang : "-"));
        EXPECT_EQ(locale_uses_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8);
    }
}

}  // namespace
}  // namespace zuravavere
