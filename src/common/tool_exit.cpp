/*
 * Builds the ToolExit for fatal and format errors, and prints a caught one on the stream it names,
 * handing back its status for the caller to end with.
 */
#include "common/tool_exit.h"

#include <cstdio>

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

int print_tool_exit(const ToolExit& exit) {
    std::fflush(stdout);
    std::FILE* stream = exit.stream() == ConsoleStream::standard_output ? stdout : stderr;
    // Written by length, so a zero byte inside the text does not cut it short.
    std::fwrite(exit.text().data(), 1, exit.text().size(), stream);
    std::fflush(stream);
    return exit.status();
}

void format_error(std::string text) {
    throw ToolExit(std::move(text), ConsoleStream::standard_output, 1);
}

}  // namespace zuravavere
