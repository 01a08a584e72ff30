#include "common/file_failure.h"

#include <cstring>
#include <string>

namespace zuravavere {

ToolExit file_failure_exit(std::string_view file, int error, std::string_view message) {
    std::string text = "zuravavere: ";
    text.append(file);
    text.append(": ");
    text.append(std::strerror(error));
    text.push_back('\n');
    text.append(fatal_exit(message).text());
    return ToolExit(std::move(text), ConsoleStream::standard_error, -1);
}

void file_failure(std::string_view file, int error, std::string_view message) {
    throw file_failure_exit(file, error, message);
}

}  // namespace zuravavere
