// The zuravavere command: everything happens in the core library; this turns
// a failure into its console text and exit status.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "common/tool_exit.h"
#include "front_end/command_line.h"
#include "front_end/driver.h"
#include "front_end/thread_count.h"

namespace {

int report_failure(const zuravavere::ToolExit& exit) {
    // Standard output first, so that a console showing both keeps their order.
    std::fflush(stdout);
    std::FILE* stream =
        exit.stream() == zuravavere::ConsoleStream::standard_output ? stdout : stderr;
    std::fwrite(exit.text().data(), 1, exit.text().size(), stream);
    std::fflush(stream);
    return exit.status();
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace zuravavere;
    try {
        RunSettings settings = parse_command_line(argc, argv);
        settings.threads = thread_count(std::getenv(kThreadsVariable));
        return run_conversion(settings, stdout);
    } catch (const ToolExit& exit) {
        return report_failure(exit);
    } catch (const std::bad_alloc&) {
        return report_failure(fatal_exit("Memory allocation error"));
    }
}
