#include "output/locked_output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "common/file_failure.h"
#include "output/output_error.h"

namespace zuravavere {

namespace {

// Rounds of open and lock before the name is taken as it is: each lost only
// to another run removing or replacing the file meanwhile (or to a symbolic
// link to nowhere, which the last round creates through).
constexpr int kOpenRounds = 3;

// Whether PATH still names the file open as FD: a run that held the lock may
// have removed the file before it let go.
bool still_named(int fd, const std::string& path) {
    struct stat named;
    FileIdentity open;
    return ::stat(path.c_str(), &named) == 0 && identify_file(fd, open) &&
           open == FileIdentity{named.st_dev, named.st_ino};
}

}  // namespace

LockedOutput open_locked_output(const std::string& path, LockFunction lock) {
    for (int round = 1;; ++round) {
        const bool last_round = round == kOpenRounds;
        LockedOutput output;
        output.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        output.created = output.fd >= 0;
        if (output.fd < 0 && errno == EEXIST) {
            output.fd =
                ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (last_round ? O_CREAT : 0), 0666);
            if (output.fd < 0 && errno == ENOENT && !last_round) {
                continue;
            }
        }
        if (output.fd < 0) {
            file_failure(path, errno, kOutputOpenError);
        }
        if (lock(output.fd, LOCK_EX | LOCK_NB) == 0) {
            output.locked = true;
        } else if (errno == EWOULDBLOCK) {
            ::close(output.fd);
            throw file_failure_exit(path, "another run is writing this file", kOutputOpenError);
        } else {
            output.lock_warning = path + ": cannot be locked (" + std::strerror(errno) +
                                  "); another run could write it at the same time";
        }
        if (output.locked && !last_round && !still_named(output.fd, path)) {
            ::close(output.fd);
            continue;
        }
        struct stat status;
        if (::fstat(output.fd, &status) != 0) {
            const int error = errno;
            ::close(output.fd);
            file_failure(path, error, kOutputOpenError);
        }
        output.regular = S_ISREG(status.st_mode);
        output.identity = {status.st_dev, status.st_ino};
        return output;
    }
}

}  // namespace zuravavere
