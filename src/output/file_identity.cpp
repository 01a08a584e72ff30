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

}  // namespace zuravavere
