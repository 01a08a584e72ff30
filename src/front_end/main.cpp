// The zuravavere command: everything happens in the core library; this turns
// a failure into its console text and exit status.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "common/japanese_text.h"

#include "common/tool_exit.h"
#include "front_end/command_line.h"
#include "front_end/console_setup.h"
#include "front_end/driver.h"
#include "front_end/thread_count.h"
#include "output/stop_signals.h"

namespace {

using zuravavere::ConsoleEncoding;
using zuravavere::JapaneseText;

int report_failure(const zuravavere::ToolExit& exit, ConsoleEncoding encoding) {
    // Standard output first, so that a console showing both keeps their order.
    std::fflush(stdout);
    std::FILE* stream =
        exit.stream() == zuravavere::ConsoleStream::standard_output ? stdout : stderr;
    std::string text = exit.text();
    const std::string broken_name =
        std::string(japanese_text(JapaneseText::broken_kanji, ConsoleEncoding::shift_jis)) + "\n";
    if (stream == stdout && text == broken_name) {
        text = std::string(japanese_text(JapaneseText::broken_kanji, encoding)) + "\n";
    }
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
    return exit.status();
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace zuravavere;
    const ConsoleSetup console = detect_console_setup();
    handle_stop_signals();
    try {
        RunSettings settings = parse_command_line(argc, argv);
        settings.threads = thread_count(std::getenv(kThreadsVariable));
        return run_conversion(settings, console);
    } catch (const ToolExit& exit) {
        return report_failure(exit, console.encoding);
    } catch (const std::bad_alloc&) {
        return report_failure(fatal_exit("Memory allocation error"), console.encoding);
    }
}
