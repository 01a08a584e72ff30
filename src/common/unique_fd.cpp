/*
 * Closes an owned descriptor on destruction and before taking over another; a negative value marks
 * an empty handle and is not passed to close.
 */
#include "common/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

namespace zuravavere {

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Without this test, self-assignment would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

UniqueFd open_for_reading(const std::string& path) noexcept {
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

}  // namespace zuravavere
