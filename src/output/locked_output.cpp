#include "output/locked_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <utility>

#include "common/file_failure.h"
#include "common/stop_signals.h"
#include "output/output_error.h"

namespace zuravavere {

namespace {

// Rounds of open and lock before the name is taken as it is: each lost only
// to another run removing or replacing the file meanwhile (or to a symbolic
// link to nowhere, which the last round creates through).
constexpr int kOpenRounds = 3;

// Opening a FIFO for writing waits for a reader, for ever if none comes, and
// a socket cannot be opened: neither can hold the output.
void refuse_unusable_kind(const std::string& path, mode_t mode) {
    if (S_ISFIFO(mode)) {
        throw file_failure_exit(path, "is a FIFO", kOutputOpenError);
    }
    if (S_ISSOCK(mode)) {
        throw file_failure_exit(path, "is a socket", kOutputOpenError);
    }
}

struct OpenedOutput {
    UniqueFd fd;
    bool created = false;
    bool locked = false;
    std::vector<std::string> warnings;
};

OpenedOutput open_output(const std::string& path, LockFunction lock, LinkFunction link) {
    for (int round = 1;; ++round) {
        const bool last_round = round == kOpenRounds;
        struct stat named;
        const bool exists = ::stat(path.c_str(), &named) == 0;
        if (exists) {
            refuse_unusable_kind(path, named.st_mode);
        } else if (errno == ENOENT) {
            NewOutputFile created = create_output_file(path, lock, link);
            if (created.fd.valid()) {
                return {std::move(created.fd), true, created.locked, std::move(created.warnings)};
            }
        }
        // Not waiting in the open: the name may have become a FIFO since.
        const bool regular = exists && S_ISREG(named.st_mode);
        OpenedOutput output;
        output.fd = UniqueFd(::open(
            path.c_str(),
            O_WRONLY | O_CLOEXEC | (regular ? 0 : O_NONBLOCK) | (last_round ? O_CREAT : 0), 0666));
        if (!output.fd.valid()) {
            if (errno == ENOENT && !last_round) {
                continue;
            }
            file_failure(path, errno, kOutputOpenError);
        }
        OutputFileLock file_lock = lock_output_file(output.fd.get(), path, lock);
        output.locked = file_lock.locked;
        if (!file_lock.warning.empty()) {
            output.warnings.push_back(std::move(file_lock.warning));
        }
        // A run that held the lock may have removed the file before it let go.
        if (output.locked && !last_round && !names_open_file(path, output.fd.get())) {
            continue;
        }
        return output;
    }
}

}  // namespace

LockedOutput::LockedOutput(const std::string& path, LockFunction lock, LinkFunction link)
    : path_(path) {
    // A stop signal waits until the file is watched: it then removes a file
    // this run created, and never leaves its temporary name behind.
    const StopSignalsBlocked blocked;
    OpenedOutput opened = open_output(path_, lock, link);
    struct stat status;
    if (::fstat(opened.fd.get(), &status) != 0) {
        const int error = errno;
        if (opened.created && opened.locked) {
            ::unlink(path_.c_str());
        }
        file_failure(path_, error, kOutputOpenError);
    }
    // An existing name that became a FIFO with a reader between the checks.
    refuse_unusable_kind(path_, status.st_mode);
    const int flags = ::fcntl(opened.fd.get(), F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) != 0) {
        ::fcntl(opened.fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    fd_ = std::move(opened.fd);
    created_ = opened.created;
    locked_ = opened.locked;
    regular_ = S_ISREG(status.st_mode);
    identity_ = {status.st_dev, status.st_ino};
    warnings_ = std::move(opened.warnings);
    // Removed rather than left empty only while no other run can have
    // opened it.
    whole_blocks_.emplace(fd_.get(), path_.c_str(), created_ && locked_);
    watch_output(&*whole_blocks_);
}

LockedOutput::~LockedOutput() {
    if (fd_.valid()) {
        whole_blocks_->cut_back();
        unwatch_output(&*whole_blocks_);
    }
}

int LockedOutput::release() noexcept {
    whole_blocks_->release();
    unwatch_output(&*whole_blocks_);
    return fd_.release();
}

}  // namespace zuravavere
