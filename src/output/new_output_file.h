// Creating a missing output so that its name appears only once it is
// locked: a second run that finds the name then finds it locked, and a run
// that ends early removes the file it created, so that no empty output of
// either is left behind however the two interleave.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "output/output_file_lock.h"

namespace zuravavere {

using LinkFunction = int (*)(const char* existing, const char* new_name);

struct NewOutputFile {
    // Invalid when PATH existed by then (another run got there first, or a
    // symbolic link to nowhere): the caller opens it as it is.
    UniqueFd fd;
    bool locked = false;
    // The texts of warnings, in order.
    std::vector<std::string> warnings;
};

// Creates the missing output PATH: under the temporary name ".NAME.tmp-PID"
// in its folder, locked there with LOCK, then linked to PATH with LINK. The
// temporary name is removed again in every case. Where that cannot be done
// (a file system without hard links: LINK fails with EPERM or ENOTSUP), PATH
// is created directly, exclusively, with a warning. Fatal "output file open
// error" when PATH cannot be created, or another run holds the lock. The
// caller blocks the stop signals meanwhile, which would otherwise leave the
// temporary name behind.
NewOutputFile create_output_file(const std::string& path, LockFunction lock, LinkFunction link);

// ".NAME.tmp-PID" beside PATH, NAME being its last component.
std::string temporary_output_name(const std::string& path);

}  // namespace zuravavere
