#include "common/tool_exit.h"

namespace zuravavere {

void fatal_error(std::string_view message) {
    std::string text = "riviro : ";
    text.append(message);
    text.push_back('\n');
    throw ToolExit(std::move(text), ConsoleStream::standard_error, -1);
}

void format_error(std::string text) {
    throw ToolExit(std::move(text), ConsoleStream::standard_output, 1);
}

}  // namespace zuravavere
