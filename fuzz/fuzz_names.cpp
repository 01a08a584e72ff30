// Runs the file-name lexer, the step text and the output name on arbitrary
// bytes. Beyond memory errors it checks what the names code promises: every
// token consumes text, number tokens are exactly the sign and digits read,
// the step text is the last number after the first token, and the output
// name is the input name shorn of ".ztp" and the step text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/tool_exit.h"
#include "names/name_lexer.h"
#include "names/output_name.h"
#include "names/step_text.h"

namespace {

// The library's contact points.
using zuravavere::NameLexer;
constexpr std::string_view kNotANumberToken = NameLexer::kNoDigits;
std::string step_text_of(std::string_view name) {
    return zuravavere::collect_step_text(name);
}
std::string output_name_of(std::string_view name, std::string_view step) {
    return zuravavere::derive_output_name(name, step);
}

[[noreturn]] void fail(const std::string& what, std::string_view name) {
    std::fprintf(stderr, "\nfuzz_names: %s (name of %zu bytes)\n", what.c_str(), name.size());
    std::abort();
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A sign or a digit, then digits only.
bool is_number_token(const std::string& token) {
    if (token.empty() || !(is_digit(token[0]) || token[0] == '+' || token[0] == '-')) {
        return false;
    }
    for (std::size_t i = 1; i < token.size(); ++i) {
        if (!is_digit(token[i])) {
            return false;
        }
    }
    return true;
}

// A broken name must end the run as an unusable-input error.
void check_name_error(const zuravavere::ToolExit& exit, std::string_view name) {
    if (exit.status() != 1 || exit.stream() != zuravavere::ConsoleStream::standard_output) {
        fail("a name error with status " + std::to_string(exit.status()) + ": " + exit.text(),
             name);
    }
}

// Walks every token of NAME, checking each; returns the step text the tokens
// give, or false when the lexer refused the name.
bool step_from_tokens(std::string_view name, std::string& step) {
    NameLexer lexer(name);
    bool first_token = true;
    try {
        // Each call consumes a byte at least, so the walk ends within size + 1 calls.
        for (std::size_t calls = 0;; ++calls) {
            if (calls > name.size()) {
                fail("the lexer keeps returning tokens without consuming the name", name);
            }
            const std::string before = lexer.lex_text;
            const std::string token = lexer.next_token();
            if (token.empty()) {
                if (before.find_first_not_of(" \t") != std::string::npos) {
                    fail("an empty token while text is left", name);
                }
                return true;
            }
            const std::string& after = lexer.lex_text;
            if (after.size() >= before.size() || !before.ends_with(after)) {
                fail("a token that is not a consumed prefix of the text", name);
            }
            if (token != kNotANumberToken) {
                std::string consumed = before.substr(0, before.size() - after.size());
                consumed.erase(0, consumed.find_first_not_of(" \t"));
                if (consumed != token || !is_number_token(token)) {
                    fail("number token \"" + token + "\" is not the text it consumed", name);
                }
                if (!after.empty() && is_digit(after[0])) {
                    fail("a number token stopped before a digit", name);
                }
                if (!first_token) {
                    step = token;
                }
            }
            first_token = false;
        }
    } catch (const zuravavere::ToolExit& exit) {
        check_name_error(exit, name);
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);

    std::string expected_step;
    const bool lexed = step_from_tokens(name, expected_step);

    std::string step;
    try {
        step = step_text_of(name);
    } catch (const zuravavere::ToolExit& exit) {
        check_name_error(exit, name);
        if (lexed) {
            fail("collect_step_text refused a name the lexer reads", name);
        }
        return 0;
    }
    if (!lexed) {
        fail("collect_step_text read a name the lexer refuses", name);
    }
    if (step != expected_step) {
        fail("step text \"" + step + "\", the tokens give \"" + expected_step + "\"", name);
    }

    const std::string output = output_name_of(name, step);
    std::string stem(name);
    if (stem.ends_with(".ztp")) {
        stem.resize(stem.size() - 4);
    }
    if (stem.ends_with(step)) {
        stem.resize(stem.size() - step.size());
    }
    if (output != stem + "_bin.ztp") {
        fail("output name \"" + output + "\", expected \"" + stem + "_bin.ztp\"", name);
    }
    return 0;
}
