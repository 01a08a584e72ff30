#include "dump/file/dump_failure.h"

#include "common/tool_exit.h"

namespace zuravavere::dump {

void dump_failure(const std::string& message) {
    throw ToolExit("zuravavere-dump: " + message + "\n", ConsoleStream::standard_error, 1);
}

}  // namespace zuravavere::dump
