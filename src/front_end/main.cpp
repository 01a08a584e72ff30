// The zuravavere command: everything happens in the core library; this turns
// a failure into its console text and exit status.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "common/japanese_text.h"

#include "common/stop_signals.h"
#include "common/tool_exit.h"
#include "front_end/command_line.h"
#include "front_end/driver.h"
#include "output/whole_blocks.h"
#include "run_setup/console_setup.h"
#include "run_setup/standard_output.h"
#include "run_setup/thread_count.h"

namespace {

using zuravavere::ConsoleEncoding;
using zuravavere::ConsoleSetup;
using zuravavere::JapaneseText;

// TEXT for a console in ENCODING: the broken-name message is the one text of
// a failure that is not ASCII.
std::string in_encoding(const std::string& text, ConsoleEncoding encoding) {
    const std::string broken_name =
        std::string(japanese_text(JapaneseText::broken_kanji, ConsoleEncoding::shift_jis)) + "\n";
    if (text == broken_name) {
        return std::string(japanese_text(JapaneseText::broken_kanji, encoding)) + "\n";
    }
    return text;
}

void print(const std::string& text, std::FILE* stream) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

int report_failure(const zuravavere::ToolExit& exit, const ConsoleSetup& console) {
    // Standard output first, so that a console showing both keeps their order.
    std::fflush(stdout);
    if (exit.stream() == zuravavere::ConsoleStream::standard_error) {
        print(exit.text(), stderr);
        return exit.status();
    }
    print(in_encoding(exit.text(), console.encoding), stdout);
    // A message that ends the run with a failure is seen where the user looks.
    if (exit.status() == 1 && console.repeat_failures_on_error) {
        print(in_encoding(exit.text(), console.error_encoding), stderr);
    }
    return exit.status();
}

int run(int argc, char* argv[], const ConsoleSetup& console) {
    using namespace zuravavere;
    try {
        RunSettings settings = parse_command_line(argc, argv);
        settings.threads = thread_count(std::getenv(kThreadsVariable));
        return run_conversion(settings, console);
    } catch (const ToolExit& exit) {
        return report_failure(exit, console);
    } catch (const std::bad_alloc&) {
        return report_failure(fatal_exit("Memory allocation error"), console);
    }
}

// glibc gives each thread that allocates an arena of its own, which takes
// 64 MiB of address space (and twice that while it is placed): under a
// limit on the address space (ulimit -v), what the writing thread needs
// once the workers run. One arena for all costs no speed, since no thread
// allocates per point.
void share_one_memory_arena() {
#if defined(__GLIBC__)
    ::mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before any thread allocates.
    share_one_memory_arena();
    zuravavere::guard_standard_output();
    const ConsoleSetup console = zuravavere::detect_console_setup();
    zuravavere::handle_stop_signals(zuravavere::cut_back_watched_output);
    const int status = run(argc, argv, console);
    zuravavere::check_standard_output("zuravavere");
    return status;
}
