// The zuravavere command: everything happens in the core library; this turns
// a ToolExit into its console text and exit status.
#include <cstdio>
#include <new>

#include "common/tool_exit.h"
#include "front_end/command_line.h"
#include "front_end/driver.h"

int main(int argc, char* argv[]) {
    using namespace zuravavere;
    try {
        const RunSettings settings = parse_command_line(argc, argv);
        return run_conversion(settings, stdout);
    } catch (const ToolExit& exit) {
        // Standard output first, so that a console showing both keeps their order.
        std::fflush(stdout);
        std::FILE* stream = exit.stream() == ConsoleStream::standard_output ? stdout : stderr;
        std::fwrite(exit.text().data(), 1, exit.text().size(), stream);
        std::fflush(stream);
        return exit.status();
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs("riviro : Memory allocation error\n", stderr);
        return -1;
    }
}
