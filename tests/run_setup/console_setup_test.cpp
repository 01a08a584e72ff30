/*
 * Checks two questions asked about the console: whether the locale variables call for UTF-8, and
 * whether two descriptors lead to one file. The first is answered from strings passed in, so the
 * table never touches the process's environment; the second runs on real pipes and /dev/null.
 */
#include "run_setup/console_setup.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace zuravavere {
namespace {

// The first variable that is neither null nor empty decides, in the order LC_ALL, LC_CTYPE, LANG:
// "C" in LC_CTYPE gives false although LANG is C.UTF-8. The codeset is what follows the dot, up to
// an '@'.
TEST(LocaleUsesUtf8, TheVariableThatSetsLcCtypeDecides) {
    const struct {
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
        SCOPED_TRACE(::testing::Message()
                     << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
                     << (c.lang ? c.lang : "-"));
        EXPECT_EQ(locale_uses_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8);
    }
}

// 2>&1 gives both streams one file; two pipes or two files are two.
TEST(SameOpenFile, DuplicatesAndOpeningsOfOneFileAreOneFile) {
    int first[2];
    int second[2];
    ASSERT_EQ(::pipe(first), 0);
    ASSERT_EQ(::pipe(second), 0);
    const int duplicate = ::dup(first[1]);
    const int null_once = ::open("/dev/null", O_WRONLY);
    const int null_twice = ::open("/dev/null", O_WRONLY);

    EXPECT_TRUE(same_open_file(first[1], duplicate));
    EXPECT_TRUE(same_open_file(first[0], first[1]));  // the two ends of one pipe
    EXPECT_FALSE(same_open_file(first[1], second[1]));
    // Two separate opens share no offset or flags, so equality here must come from the file
    // itself, not from the descriptor or its opening.
    EXPECT_TRUE(same_open_file(null_once, null_twice));
    EXPECT_FALSE(same_open_file(first[1], null_once));
    EXPECT_FALSE(same_open_file(first[1], -1));  // a closed descriptor is no file

    for (const int fd :
         {first[0], first[1], second[0], second[1], duplicate, null_once, null_twice}) {
        ::close(fd);
    }
}

}  // namespace
}  // namespace zuravavere
