// Which file an open descriptor is, whatever name led to it: hard and
// symbolic links and other spellings of a name are the same file.
#pragma once

#include <sys/types.h>

#include <string>

namespace zuravavere {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file open as FD; false when fstat fails.
bool identify_file(int fd, FileIdentity& identity) noexcept;

// Whether PATH, its links followed, names the file open as FD.
bool names_open_file(const std::string& path, int fd) noexcept;

}  // namespace zuravavere
