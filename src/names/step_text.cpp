#include "names/step_text.h"

#include "names/name_lexer.h"

namespace zuravavere {

std::string collect_step_text(std::string_view cleaned_name) {
    NameLexer lexer(cleaned_name);
    // A name's first token never gives the step, even when it is a number.
    lexer.next_token();
    std::string step_text;
    for (;;) {
        const std::string& token = lexer.next_token();
        if (token.empty()) {
            return step_text;
        }
        if (token != NameLexer::kNoDigits) {
            step_text = token;
        }
    }
}

}  // namespace zuravavere
