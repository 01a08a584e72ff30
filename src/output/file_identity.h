// Which file an open descriptor is, whatever name led to it: hard and
// symbolic links and other spellings of a name are the same file.
#pragma once

#include <sys/types.h>

namespace zuravavere {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file open as FD; false when fstat fails.
bool identify_file(int fd, FileIdentity& identity) noexcept;

}  // namespace zuravavere
