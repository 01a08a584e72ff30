// Opening the output: without truncating it, knowing whether this run
// created it, and locked so that one run at a time writes it.
#pragma once

#include <sys/file.h>

#include <string>

#include "output/file_identity.h"

namespace zuravavere {

struct LockedOutput {
    int fd = -1;
    // Created by this run (O_CREAT|O_EXCL): no earlier output is lost if it
    // is removed.
    bool created = false;
    // flock(LOCK_EX) is held. Not when the file system has no locks.
    bool locked = false;
    // A regular file, which can be truncated.
    bool regular = false;
    FileIdentity identity;
    // Why the file could not be locked, the text of a warning; empty when
    // locked.
    std::string lock_warning;
};

using LockFunction = int (*)(int fd, int operation);

// Opens PATH for writing, creating it when missing, and locks it with LOCK
// (flock). Fatal "output file open error" when it cannot be opened, or when
// another run holds its lock; nothing is removed, truncated or written
// then. Any other failure to lock leaves it unlocked, with a warning.
LockedOutput open_locked_output(const std::string& path, LockFunction lock = ::flock);

}  // namespace zuravavere
