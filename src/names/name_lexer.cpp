#include "names/name_lexer.h"

#include <algorithm>
#include <cstddef>

#include "common/japanese_text.h"
#include "common/tool_exit.h"
#include "names/iskanji.h"

namespace zuravavere {

namespace {

// Bytes are judged as unsigned values: a plain char holding 0x81..0xFC is negative.
unsigned char byte_at(std::string_view text, std::size_t position) {
    return static_cast<unsigned char>(text[position]);
}

bool is_ascii_letter(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool is_ascii_digit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

bool is_shift_jis_first_byte(unsigned char byte) {
    return iskanji(kKanjiShiftJisFirstByte, byte) != 0;
}

// The text of tokens other than numbers is never used, so the scanners below
// only find where each token ends.

std::size_t end_of_shift_jis_run(std::string_view text, std::size_t position) {
    do {
        ++position;
        if (position == text.size() ||
            iskanji(kKanjiShiftJisSecondByte, byte_at(text, position)) == 0) {
            format_error(
                std::string(japanese_text(JapaneseText::broken_kanji, ConsoleEncoding::shift_jis)) +
                "\n");
        }
        ++position;
    } while (position < text.size() && is_shift_jis_first_byte(byte_at(text, position)));
    return position;
}

std::size_t end_of_run(std::string_view text, std::size_t position,
                       bool (*belongs)(unsigned char)) {
    while (position < text.size() && belongs(byte_at(text, position))) {
        ++position;
    }
    return position;
}

// A missing closing quote lets the token run to the end of the text.
std::size_t end_of_quoted(std::string_view text, std::size_t opening) {
    const char quote = text[opening];
    std::size_t position = opening + 1;
    // The character after the opening quote is taken even when it is the quote.
    bool first_character = true;
    while (position < text.size()) {
        if (!first_character && text[position] == quote) {
            return position + 1;
        }
        first_character = false;
        const std::size_t width = text[position] == '\\' ? 2 : 1;
        position = std::min(position + width, text.size());
    }
    return position;
}

}  // namespace

void NameLexer::load(std::string_view text) {
    lex_text.assign(text);
    lex_token.clear();
}

const std::string& NameLexer::next_token() {
    const std::string_view text = lex_text;
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        lex_token.clear();
        return lex_token;
    }

    const unsigned char first = byte_at(text, start);
    std::size_t end = start + 1;
    if (is_shift_jis_first_byte(first)) {
        end = end_of_shift_jis_run(text, start);
    } else if (is_ascii_letter(first)) {
        end = end_of_run(text, start, is_ascii_letter);
    } else if (is_ascii_digit(first) || first == '+' || first == '-') {
        end = end_of_run(text, start + 1, is_ascii_digit);
        lex_token.assign(text.substr(start, end - start));
        lex_text.erase(0, end);
        return lex_token;
    } else if (first == '"' || first == '\'') {
        end = end_of_quoted(text, start);
    }

    lex_token.assign(kNoDigits);
    lex_text.erase(0, end);
    return lex_token;
}

}  // namespace zuravavere
