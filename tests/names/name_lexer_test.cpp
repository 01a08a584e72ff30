#include "names/name_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/tool_exit.h"
#include "names/iskanji.h"

namespace zuravavere {
namespace {

// "Kanji code is invalid" in Shift-JIS.
const std::string kBrokenKanjiText =
    "\x8A\xBF\x8E\x9A\x83\x52\x81\x5B\x83\x68\x82\xAA\x95\x73\x90\xB3\x82\xC5\x82\xA0\x82\xE9\n";

template <typename Action>
void expect_format_error(Action action, const std::string& expected_text) {
    try {
        action();
        ADD_FAILURE() << "expected a ToolExit";
    } catch (const ToolExit& exit) {
        EXPECT_EQ(exit.text(), expected_text);
        EXPECT_EQ(exit.stream(), ConsoleStream::standard_output);
        EXPECT_EQ(exit.status(), 1);
    }
}

// Every token up to and including the first empty one. The bound only stops a
// lexer that never reaches the end from hanging the test run.
std::vector<std::string> tokens_of(std::string_view text) {
    NameLexer lexer(text);
    std::vector<std::string> tokens;
    for (int call = 0; call < 1000; ++call) {
        tokens.push_back(lexer.next_token());
        if (tokens.back().empty()) {
            break;
        }
    }
    return tokens;
}

const std::string nd = "no_digits";

TEST(IskanjiTest, RangeBoundaries) {
    struct Case {
        int kind;
        unsigned char byte;
        bool member;
    };
    const Case cases[] = {
        {kKanjiEucJpByte, 0x00, false},          {kKanjiEucJpByte, 0x41, false},
        {kKanjiEucJpByte, 0xA0, false},          {kKanjiEucJpByte, 0xA1, true},
        {kKanjiEucJpByte, 0xFE, true},           {kKanjiEucJpByte, 0xFF, false},
        {kKanjiShiftJisFirstByte, 0x00, false},  {kKanjiShiftJisFirstByte, 0x80, false},
        {kKanjiShiftJisFirstByte, 0x81, true},   {kKanjiShiftJisFirstByte, 0x9F, true},
        {kKanjiShiftJisFirstByte, 0xA0, false},  {kKanjiShiftJisFirstByte, 0xDF, false},
        {kKanjiShiftJisFirstByte, 0xE0, true},   {kKanjiShiftJisFirstByte, 0xFC, true},
        {kKanjiShiftJisFirstByte, 0xFD, false},  {kKanjiShiftJisFirstByte, 0x41, false},
        {kKanjiShiftJisSecondByte, 0x3F, false}, {kKanjiShiftJisSecondByte, 0x40, true},
        {kKanjiShiftJisSecondByte, 0x7E, true},  {kKanjiShiftJisSecondByte, 0x7F, false},
        {kKanjiShiftJisSecondByte, 0x80, true},  {kKanjiShiftJisSecondByte, 0xFC, true},
        {kKanjiShiftJisSecondByte, 0xFD, false}, {kKanjiShiftJisSecondByte, 0x20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " byte 0x" << std::hex << static_cast<int>(c.byte));
        EXPECT_EQ(iskanji(c.kind, c.byte), c.member ? static_cast<int>(c.byte) : 0);
    }
}

TEST(IskanjiTest, UnknownKindIsAFormatError) {
    for (int kind : {0, 4, -1}) {
        SCOPED_TRACE(kind);
        expect_format_error([kind] { iskanji(kind, 0xA1); }, "iskanji:unknown Kanji code type.\n");
    }
}

TEST(NameLexerTest, TokenSequences) {
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"run_0100.ztp", {nd, nd, "0100", nd, nd, ""}},
        {"p-0005", {nd, "-0005", ""}},
        {"x-a", {nd, "-", nd, ""}},
        {"+12+", {"+12", "+", ""}},
        {"007", {"007", ""}},
        {"  \t run_0100.ztp", {nd, nd, "0100", nd, nd, ""}},
        {"a \t12\t b", {nd, "12", nd, ""}},
        {"12-34", {"12", "-34", ""}},
        {"", {""}},
        {" \t ", {""}},
        // Bytes from 0x80 up are neither letters nor digits; those that do not
        // start a Shift-JIS character are single tokens.
        {"\xC1\xC2"
         "5",
         {nd, nd, "5", ""}},
        {"\xA0\xDF\xFD\x80", {nd, nd, nd, nd, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokens_of(c.text), c.tokens);
    }
}

TEST(NameLexerTest, QuotedTextIsOneToken) {
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"\"a 12 b\"7", {nd, "7", ""}},
        {"'a 12'\"7\"", {nd, nd, ""}},
        // A quote of the other kind does not close it.
        {"\"a'12\"7", {nd, "7", ""}},
        // The character after the opening quote never closes it.
        {"\"\"5\"7", {nd, "7", ""}},
        {"''5'7", {nd, "7", ""}},
        // A backslash takes the next character with it, quote included.
        {"\"a\\\"5\"7", {nd, "7", ""}},
        // A line feed inside quotes does not end the token.
        {"'a\n5'7", {nd, "7", ""}},
        // Without a closing quote the token runs to the end of the text.
        {"\"abc 12", {nd, ""}},
        {"\"ab\\", {nd, ""}},
        {"\"", {nd, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokens_of(c.text), c.tokens);
    }
}

TEST(NameLexerTest, KeepsTheUnconsumedTextAndTheLastToken) {
    NameLexer lexer;
    lexer.load("  run_0100.ztp");
    EXPECT_EQ(lexer.next_token(), nd);
    EXPECT_EQ(lexer.lex_text, "_0100.ztp");
    EXPECT_EQ(lexer.next_token(), nd);
    EXPECT_EQ(lexer.lex_text, "0100.ztp");
    EXPECT_EQ(lexer.next_token(), "0100");
    EXPECT_EQ(lexer.lex_token, "0100");
    EXPECT_EQ(lexer.lex_text, ".ztp");

    lexer.load("x y");
    EXPECT_EQ(lexer.lex_text, "x y");
    EXPECT_EQ(lexer.next_token(), nd);
    EXPECT_EQ(lexer.lex_text, " y");
}

TEST(NameLexerTest, EndStateRepeatsWithoutChangingTheText) {
    NameLexer lexer("ab \t");
    EXPECT_EQ(lexer.next_token(), nd);
    EXPECT_EQ(lexer.lex_text, " \t");
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(lexer.next_token(), "");
        EXPECT_EQ(lexer.lex_token, "");
        EXPECT_EQ(lexer.lex_text, " \t");
    }
}

TEST(NameLexerTest, NoLengthLimit) {
    const std::string long_word(5000, 'q');
    NameLexer lexer(long_word + "_123456");
    EXPECT_EQ(lexer.next_token(), nd);
    EXPECT_EQ(lexer.lex_text, "_123456");
    EXPECT_EQ(lexer.next_token(), nd);
    EXPECT_EQ(lexer.next_token(), "123456");
}

TEST(NameLexerTest, ShiftJisRunsAreSingleTokens) {
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"\x83\x65\x83\x58\x83\x67"
         "0042.ztp",
         {nd, "0042", nd, nd, ""}},
        // Second bytes in the ASCII range stay inside the run.
        {"\x83\x5C"
         "12",
         {nd, "12", ""}},
        {"\x83\x41"
         "bc",
         {nd, nd, ""}},
        {"\x83\x41\x83\x61"
         "bc",
         {nd, nd, ""}},
        {"\x83\x40\x83\x7E", {nd, ""}},
        {"\x82\xA0\xE0\xFC"
         "7",
         {nd, "7", ""}},
        {"ab\x83\x65"
         "1",
         {nd, nd, "1", ""}},
        {" \x81\x40 9", {nd, "9", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokens_of(c.text), c.tokens);
    }

    NameLexer lexer(
        "\x83\x41\x83\x61"
        "bc");
    lexer.next_token();
    EXPECT_EQ(lexer.lex_text, "bc");
}

TEST(NameLexerTest, BrokenShiftJisIsAFormatError) {
    // A first byte at the end of the text, or followed by a byte outside both
    // second-byte ranges, also after complete characters.
    const std::string cases[] = {
        "\x83",
        "ab\x83",
        "\x83\x41\x83",
        "\x83\x20",
        "\x83\x30",
        "\x83\x3F",
        "\x83\x7F",
        "\x83\xFD",
        // Two literals, so that the escape ends before the digit.
        "\x83\x41\x83\x7F"  // NOLINT(bugprone-suspicious-missing-comma)
        "1",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        expect_format_error(
            [&text] {
                NameLexer lexer(text);
                while (!lexer.next_token().empty()) {
                }
            },
            kBrokenKanjiText);
    }
}

}  // namespace
}  // namespace zuravavere
