// The zuravavere-dump command: shows what the converter wrote. Everything
// happens in the inspector's library; this has a stop signal remove the files
// half written, and turns a ToolExit into its console text and exit status.
#include <cstdio>
#include <new>

#include "common/stop_signals.h"
#include "common/tool_exit.h"
#include "dump/dump_command_line.h"
#include "dump/file/output_file.h"
#include "dump/run_dump.h"

int main(int argc, char* argv[]) {
    using namespace zuravavere;
    handle_stop_signals(&dump::OutputFile::remove_unfinished);
    try {
        const dump::DumpSettings settings = dump::parse_dump_command_line(argc, argv);
        return dump::run_dump(settings, stdout, stderr);
    } catch (const ToolExit& exit) {
        return print_tool_exit(exit);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs("zuravavere-dump: out of memory\n", stderr);
        return 1;
    }
}
