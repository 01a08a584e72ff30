#include "run_setup/operand_cleaning.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zuravavere {
namespace {

TEST(CleanArgument, Table) {
    const std::pair<const char*, const char*> cases[] = {
        {"run.ztp", "run.ztp"},
        {"\"run.ztp\"", "run.ztp"},
        {"'run.ztp'", "run.ztp"},
        {" \" 'a b.ztp ", "a b.ztp "},  // inner and trailing spaces stay
        {"a.ztp|b", "a.ztp"},
        {"a'b", "a"},
        {"\"\"", ""},
        {"|x", ""},
        {"\tx", "\tx"},  // tabs are not skipped
        {"", ""},
        // A '|' that is the second byte of a Shift-JIS character belongs to
        // it; bytes pair from the start of the cleaned text, left to right.
        {"\x83\x7C_0001.ztp", "\x83\x7C_0001.ztp"},
        {"\x83\x7C_1.ztp|b", "\x83\x7C_1.ztp"},
        {"\x83\x83|b.ztp", "\x83\x83"},
        {"\x83\x83\x83|b.ztp", "\x83\x83\x83|b.ztp"},
        {"\"\x83\x7C.ztp\"", "\x83\x7C.ztp"},
        {" \x83\x7C", "\x83\x7C"},
        {"a\x81\x7C|b", "a\x81\x7C"},
        {"\x9F\x7C\xE0\x7C\xFC\x7C|", "\x9F\x7C\xE0\x7C\xFC\x7C"},
        // No pair: a byte outside the first-byte ranges, or one whose next
        // byte is no second byte, leaves the '|' after it a cut.
        {"\x80|b", "\x80"},
        {"\xA0|b", "\xA0"},
        {"\xFD|b", "\xFD"},
        {"\x83\x20|b", "\x83\x20"},
        {"\x83\x7F|b", "\x83\x7F"},
        {"\x83\xFD|b", "\x83\xFD"},
        {"a|\x83", "a"},
        {"b\x83", "b\x83"},  // a lone first byte at the end is the lexer's to refuse
        // Quotes are never second bytes.
        {"\x83\"b", "\x83"},
        {"\x83'b", "\x83"},
    };
    for (const auto& [raw, cleaned] : cases) {
        std::string text = raw;
        clean_argument(text);
        EXPECT_EQ(text, cleaned) << raw;
    }
}

}  // namespace
}  // namespace zuravavere
