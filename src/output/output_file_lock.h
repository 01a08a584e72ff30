// The lock that keeps a second run from writing the output at the same time.
#pragma once

#include <sys/file.h>

#include <string>

namespace zuravavere {

using LockFunction = int (*)(int fd, int operation);

struct OutputFileLock {
    // flock(LOCK_EX) is held. Not when the file system has no locks.
    bool locked = false;
    // Why the file could not be locked, the text of a warning; empty when
    // locked.
    std::string warning;
};

// Locks FD, the output PATH, with LOCK (flock) without waiting. Fatal
// "output file open error" when another run holds the lock; any other
// failure leaves it unlocked, with a warning.
OutputFileLock lock_output_file(int fd, const std::string& path, LockFunction lock);

}  // namespace zuravavere
