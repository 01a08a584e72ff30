/*
 * Builds an exit whose text has two lines, the file with its reason and then the line fatal_exit
 * makes; the errno overload turns its number into words and delegates, and file_failure throws the
 * result.
 */
#include "common/file_failure.h"

#include <cstring>
#include <string>

namespace zuravavere {

ToolExit file_failure_exit(std::string_view file, std::string_view reason,
                           std::string_view message) {
    std::string text = "zuravavere: ";
    text.append(file).append(": ").append(reason).append("\n");
    // Only the text is borrowed from this inner exit; it already ends in a newline.
    text.append(fatal_exit(message).text());
    return ToolExit(std::move(text), ConsoleStream::standard_error, -1);
}

ToolExit file_failure_exit(std::string_view file, int error, std::string_view message) {
    return file_failure_exit(file, std::string_view(std::strerror(error)), message);
}

void file_failure(std::string_view file, int error, std::string_view message) {
    throw file_failure_exit(file, error, message);
}

}  // namespace zuravavere
