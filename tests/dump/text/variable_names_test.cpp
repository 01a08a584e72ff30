#include "dump/text/variable_names.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "dump/text/text_bytes.h"

namespace zuravavere::dump {
namespace {

using namespace std::string_literals;  // names with zero bytes inside

TEST(VariableNames, ShownNameIsTrimmedAndEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xE9  ", "caf\\xE9"},  // Latin-1, not UTF-8
        {"velocity   ", "velocity"},
        {"  x  y  ", "  x  y"},                                   // leading and inner blanks stay
        {"\x83\x6F\x83\x43", "\\x83o\\x83C"},                     // Shift-JIS
        {"\xC0\xAF \xED\xA0\x80", "\\xC0\\xAF \\xED\\xA0\\x80"},  // overlong, surrogate
        {"\xE6\xB8", "\\xE6\\xB8"},                               // cut short
        {"tab\there\r\n\x7F ", "tab\\x09here\\x0D\\x0A\\x7F"},
        {"\t ", "\\x09"},                                           // a tab is not a blank
        {"\xE6\xB8\xA9\xE5\xBA\xA6 ", "\xE6\xB8\xA9\xE5\xBA\xA6"},  // UTF-8 stays
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},    // four bytes
        {"back\\slash \\xE9", "back\\slash \\xE9"},  // a backslash is itself
        {"a,b \"c\" <&>", "a,b \"c\" <&>"},          // the formats quote these
        {"     ", ""},
        {"", ""},
        {std::string(80, 'n'), std::string(80, 'n')},  // a full field has no zero byte
        {"u  \0junk"s, "u"},                           // the name ends at its first zero
        {"\0u"s, ""},
    };
    for (const auto& [stored, shown] : cases) {
        EXPECT_EQ(shown_variable_name(stored), shown) << stored;
    }
}

TEST(VariableNames, OnlyTrailingSpacesAreBlanks) {
    EXPECT_EQ(without_trailing_blanks("  a b  "), "  a b");
    EXPECT_EQ(without_trailing_blanks("a\t"), "a\t");
    EXPECT_EQ(without_trailing_blanks("   "), "");
}

// The escape the names use is the one XML attributes use for the same bytes.
TEST(TextBytes, EscapedTextKeepsCharactersAndEscapesOtherBytes) {
    EXPECT_EQ(escaped_text("run \xE9\x01\xC3\xA9  "), "run \\xE9\\x01\xC3\xA9  ");
    std::string escape;
    append_byte_escape(escape, 0xAB);
    EXPECT_EQ(escape, "\\xAB");
}

}  // namespace
}  // namespace zuravavere::dump
