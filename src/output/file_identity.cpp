/*
 * Tells whether a name and a descriptor lead to one file, by comparing device and inode numbers.
 */
#include "output/file_identity.h"

#include <sys/stat.h>

namespace zuravavere {

bool identify_file(int fd, FileIdentity& identity) noexcept {
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        return false;
    }
    identity = {status.st_dev, status.st_ino};
    return true;
}

bool names_open_file(const std::string& path, int fd) noexcept {
    struct stat named;
    FileIdentity open;
    // A name that stat cannot resolve counts as no match.
    return ::stat(path.c_str(), &named) == 0 && identify_file(fd, open) &&
           open == FileIdentity{named.st_dev, named.st_ino};
}

}  // namespace zuravavere
