/*
 * Builds the exit for a failed output file, a line with path and reason followed by the fatal text
 * for the message, which output_file_error throws.
 */
#include "output/output_error.h"

#include <cstring>

namespace zuravavere {

ToolExit output_file_failure(std::string_view path, std::string_view reason,
                             std::string_view message) {
    std::string text = "zuravavere: ";
    text.append(path).append(": ").append(reason).append("\n");
    // Only the text is taken from fatal_exit.
    text.append(fatal_exit(message).text());
    return ToolExit(std::move(text), ConsoleStream::standard_error, -1);
}

void output_file_error(std::string_view path, int error_number, std::string_view message) {
    throw output_file_failure(path, std::strerror(error_number), message);
}

}  // namespace zuravavere
