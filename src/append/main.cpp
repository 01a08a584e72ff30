// The zuravavere-append command: everything happens in its library and the
// converter's; this has a stop signal cut OUT back to its whole blocks, and
// turns a failure into its message and exit status.
#include <cstdio>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "append/append_command_line.h"
#include "append/run_append.h"
#include "common/stop_signals.h"
#include "common/tool_exit.h"
#include "output/whole_blocks.h"
#include "report/warning.h"
#include "run_setup/console_setup.h"
#include "run_setup/standard_output.h"

namespace {

int run(int argc, char* argv[], const zuravavere::ConsoleSetup& console) {
    using namespace zuravavere;
    try {
        const append::AppendSettings settings = append::parse_append_command_line(argc, argv);
        if (settings.help || settings.version) {
            std::fputs(settings.help ? append::append_help_text().c_str()
                                     : append::append_version_text().c_str(),
                       stdout);
            return 0;
        }
        return append::run_append(settings, stdout, console.progress_terminal);
    } catch (const ToolExit& exit) {
        return print_tool_exit(exit);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs("zuravavere-append: out of memory\n", stderr);
        return 1;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
#if defined(__GLIBC__)
    // One arena for all threads, as in the converter: a thread's own would
    // take address space that a limit (ulimit -v) leaves to the buffers.
    ::mallopt(M_ARENA_MAX, 1);
#endif
    zuravavere::guard_standard_output();
    zuravavere::name_warnings_after("zuravavere-append");
    const zuravavere::ConsoleSetup console = zuravavere::detect_console_setup();
    zuravavere::handle_stop_signals(zuravavere::cut_back_watched_output);
    const int status = run(argc, argv, console);
    zuravavere::check_standard_output("zuravavere-append");
    return status;
}
