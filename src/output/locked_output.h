// The output file of a run, open for writing without truncating it, knowing
// whether this run created it, and locked so that one run at a time writes
// it. It owns the descriptor: unless released, its end cuts the file back
// to its whole blocks and removes a file this run created that holds none,
// and so does a stop signal that comes before then.
#pragma once

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "output/file_identity.h"
#include "output/new_output_file.h"
#include "output/output_file_lock.h"
#include "output/whole_blocks.h"

namespace zuravavere {

class LockedOutput {
  public:
    // Opens PATH for writing, creating it when missing (see
    // create_output_file, which LINK serves), and locks it with LOCK
    // (flock). Fatal "output file open error" when it is a FIFO or a socket,
    // when it cannot be opened, or when another run holds its lock; nothing
    // is removed, truncated or written then. Any other failure to lock
    // leaves it unlocked, with a warning.
    explicit LockedOutput(const std::string& path, LockFunction lock = ::flock,
                          LinkFunction link = ::link);
    ~LockedOutput();
    LockedOutput(const LockedOutput&) = delete;
    LockedOutput& operator=(const LockedOutput&) = delete;

    int fd() const noexcept { return fd_.get(); }
    // Created by this run: no earlier output is lost if it is removed.
    bool created() const noexcept { return created_; }
    // flock(LOCK_EX) is held. Not when the file system has no locks.
    bool locked() const noexcept { return locked_; }
    // A regular file, which can be truncated.
    bool regular() const noexcept { return regular_; }
    const FileIdentity& identity() const noexcept { return identity_; }
    // The texts of warnings about how it was opened (no locks, no hard
    // links), in order.
    const std::vector<std::string>& warnings() const noexcept { return warnings_; }
    // What a run that ends early leaves of it.
    WholeBlocks& whole_blocks() noexcept { return *whole_blocks_; }

    // The output is complete: it is neither cut back nor removed from now
    // on. Returns the descriptor, for the caller to close.
    int release() noexcept;

  private:
    std::string path_;
    UniqueFd fd_;
    bool created_ = false;
    bool locked_ = false;
    bool regular_ = false;
    FileIdentity identity_;
    std::vector<std::string> warnings_;
    // Set, and watched by the stop signals, once the file is open.
    std::optional<WholeBlocks> whole_blocks_;
};

}  // namespace zuravavere
