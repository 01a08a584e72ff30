/*
 * Runs the dump inside the calling process on two in-memory consoles and turns a return or an
 * exception alike into one DumpOutcome.
 */
#include "dump_run.h"

#include <exception>
#include <new>

#include "common/tool_exit.h"
#include "dump/run_dump.h"
#include "report/memory_console.h"

namespace zuravavere::testing {

DumpOutcome run_dump_in_memory(const dump::DumpSettings& settings) {
    DumpOutcome outcome;
    MemoryConsole output;
    MemoryConsole messages;
    try {
        outcome.status = dump::run_dump(settings, output.file(), messages.file());
    } catch (const ToolExit& exit) {
        outcome.status = exit.status();
        outcome.on_standard_error = exit.stream() == ConsoleStream::standard_error;
        outcome.message = exit.text();
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so this handler has to stand before the
        // general one.
        outcome.status = 1;
        outcome.on_standard_error = true;
        outcome.message = "zuravavere-dump: out of memory\n";
        outcome.escaped = "out of memory";
    } catch (const std::exception& error) {
        outcome.status = -1;
        outcome.escaped = error.what();
    } catch (...) {
        outcome.status = -1;
        outcome.escaped = "an exception of no standard type";
    }
    // Collected after the handlers, so text printed before a failure is kept as well.
    outcome.output = output.take();
    outcome.messages = messages.take();
    return outcome;
}

}  // namespace zuravavere::testing
