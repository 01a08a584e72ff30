#include "dump/file/dump_failure.h"

#include <string_view>
#include <utility>

#include "common/tool_exit.h"

namespace zuravavere::dump {

void dump_failure(const std::string& message) {
    // Built at its length: a message that lists many names is tens of MB.
    constexpr std::string_view kPrefix = "zuravavere-dump: ";
    std::string text;
    text.reserve(kPrefix.size() + message.size() + 1);
    text += kPrefix;
    text += message;
    text += '\n';
    throw ToolExit(std::move(text), ConsoleStream::standard_error, 1);
}

}  // namespace zuravavere::dump
