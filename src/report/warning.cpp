/*
 * Writes one warning line, the text's length passed as the precision because a string_view need
 * not end in NUL.
 */
#include "report/warning.h"

namespace zuravavere {

void print_warning(std::FILE* console, std::string_view text, std::FILE* warnings) {
    std::fflush(console);
    std::fprintf(warnings, "zuravavere: warning: %.*s\n", static_cast<int>(text.size()),
                 text.data());
    std::fflush(warnings);
}

}  // namespace zuravavere
