/*
 * Compares file identities, not paths, and lets the run go on when the input cannot be identified.
 */
#include "reader/output_as_input.h"

#include "common/tool_exit.h"

namespace zuravavere {

void refuse_the_output_as_input(int input_fd, const FileIdentity& output) {
    FileIdentity input;
    if (identify_file(input_fd, input) && input == output) {
        fatal_error("output file is also an input");
    }
}

}  // namespace zuravavere
