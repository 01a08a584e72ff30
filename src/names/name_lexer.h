// Splits a file name into tokens; only runs of digits (with an optional sign)
// come back as themselves, every other token comes back as "no_digits".
#pragma once

#include <string>
#include <string_view>

namespace zuravavere {

class NameLexer {
  public:
    // What next_token returns for any token that is not a number.
    static constexpr std::string_view kNoDigits = "no_digits";

    NameLexer() = default;
    explicit NameLexer(std::string_view text) : lex_text(text) {}

    // Starts over on TEXT, whatever its length.
    void load(std::string_view text);

    // Consumes one token from lex_text and returns it (also kept in lex_token):
    // the number text, "no_digits", or the empty text once nothing is left.
    // A broken Shift-JIS character is a format error.
    const std::string& next_token();

    std::string lex_text;   // not yet consumed
    std::string lex_token;  // what the last next_token returned
};

}  // namespace zuravavere
