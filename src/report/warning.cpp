/*
 * Each warning is a single write between two flushes, under a command name kept in one variable
 * for the whole process.
 */
#include "report/warning.h"

namespace zuravavere {

namespace {
const char* warning_command = "zuravavere";
}

void name_warnings_after(const char* command) noexcept {
    // Only the pointer is kept, so COMMAND must outlive every later warning.
    warning_command = command;
}

void print_warning(std::FILE* console, std::string_view text, std::FILE* warnings) {
    std::fflush(console);
    std::fprintf(warnings, "%s: warning: %.*s\n", warning_command, static_cast<int>(text.size()),
                 text.data());
    std::fflush(warnings);
}

}  // namespace zuravavere
