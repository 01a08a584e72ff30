/*
 * Tries once for an exclusive lock on the output and sorts a failure into fatal or tolerable.
 */
#include "output/output_file_lock.h"

#include <cerrno>
#include <cstring>

#include "common/file_failure.h"
#include "output/output_error.h"

namespace zuravavere {

OutputFileLock lock_output_file(int fd, const std::string& path, LockFunction lock) {
    OutputFileLock result;
    // With LOCK_NB a lock held elsewhere fails at once with EWOULDBLOCK instead of waiting.
    if (lock(fd, LOCK_EX | LOCK_NB) == 0) {
        result.locked = true;
    } else if (errno == EWOULDBLOCK) {
        throw file_failure_exit(path, "another run is writing this file", kOutputOpenError);
    } else {
        result.warning = path + ": cannot be locked (" + std::strerror(errno) +
                         "); another run could write it at the same time";
    }
    return result;
}

}  // namespace zuravavere
