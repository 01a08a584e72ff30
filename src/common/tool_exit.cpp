/*
 * Makes the two kinds of exit: the fatal one gains its prefix and newline here, while format_error
 * passes its text on unchanged, so its callers supply the line end.
 */
#include "common/tool_exit.h"

namespace zuravavere {

ToolExit fatal_exit(std::string_view message) {
    std::string text = "riviro : ";
    text.append(message);
    text.push_back('\n');
    return ToolExit(std::move(text), ConsoleStream::standard_error, -1);
}

void fatal_error(std::string_view message) {
    throw fatal_exit(message);
}

void format_error(std::string text) {
    throw ToolExit(std::move(text), ConsoleStream::standard_output, 1);
}

}  // namespace zuravavere
