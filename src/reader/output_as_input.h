// An input that turns out to be the run's own output under another name
// (a name the output did not have before the run created it): reading it
// would read back the blocks just written.
#pragma once

#include "output/file_identity.h"

namespace zuravavere {

// Fatal "output file is also an input" when the input open as INPUT_FD is
// the file OUTPUT; checked before anything is read from it.
void refuse_the_output_as_input(int input_fd, const FileIdentity& output);

}  // namespace zuravavere
