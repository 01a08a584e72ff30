// The one way a routine below main ends the run: it throws ToolExit carrying
// the exact console text, the stream it belongs on and the exit status.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace zuravavere {

enum class ConsoleStream { standard_output, standard_error };

class ToolExit : public std::exception {
  public:
    ToolExit(std::string text, ConsoleStream stream, int status)
        : text_(std::move(text)), stream_(stream), status_(status) {}

    // Exact bytes to print, line ends included.
    const std::string& text() const noexcept { return text_; }
    ConsoleStream stream() const noexcept { return stream_; }
    int status() const noexcept { return status_; }
    const char* what() const noexcept override { return text_.c_str(); }

  private:
    std::string text_;
    ConsoleStream stream_;
    int status_;
};

// Unusable file, option or memory: "riviro : MESSAGE\n" on standard error, status -1.
ToolExit fatal_exit(std::string_view message);
[[noreturn]] void fatal_error(std::string_view message);

// What main does with a ToolExit: flushes standard output first, so that a
// console showing both streams keeps their order, prints the text on its
// stream and returns the status.
int print_tool_exit(const ToolExit& exit);

// An input that is not a usable particle-path file, or a broken name:
// TEXT on standard output, status 1.
[[noreturn]] void format_error(std::string text);

}  // namespace zuravavere
