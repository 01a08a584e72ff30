/*
 * Stats the output name once and compares the result with what descriptors 1 and 2 are open on; a
 * match leaves by throwing.
 */
#include "run_setup/console_into_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/tool_exit.h"
#include "output/file_identity.h"

namespace zuravavere {

namespace {

bool is_file(int descriptor, const struct stat& file) {
    FileIdentity open;
    return identify_file(descriptor, open) && open == FileIdentity{file.st_dev, file.st_ino};
}

}  // namespace

void check_console_is_not_output(const std::string& output_name) {
    struct stat output;
    // When stat fails for whatever reason, not just a missing file, the run goes on.
    if (::stat(output_name.c_str(), &output) != 0 || S_ISCHR(output.st_mode)) {
        return;
    }
    const bool into_output = is_file(STDOUT_FILENO, output);
    const bool into_error = is_file(STDERR_FILENO, output);
    // Tested before the single cases: with both streams in the output, either message would itself
    // land in it, so the exit carries no text.
    if (into_output && into_error) {
        throw ToolExit("", ConsoleStream::standard_error, -1);
    }
    if (into_output) {
        throw ToolExit("zuravavere: " + output_name + ": standard output is the output file\n",
                       ConsoleStream::standard_error, -1);
    }
    if (into_error) {
        throw ToolExit("zuravavere: " + output_name + ": standard error is the output file\n",
                       ConsoleStream::standard_output, -1);
    }
}

}  // namespace zuravavere
