// A file descriptor that closes itself when it goes out of scope, and the one
// way both executables open a file for reading.
#pragma once

#include <string>
#include <utility>

namespace zuravavere {

class UniqueFd {
  public:
    UniqueFd() noexcept = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    // Hands the descriptor over to the caller, who closes it.
    int release() noexcept { return std::exchange(fd_, -1); }

  private:
    int fd_ = -1;
};

// PATH opened read-only, not inherited by a child; an invalid handle with
// errno saying why when it cannot be opened.
UniqueFd open_for_reading(const std::string& path) noexcept;

}  // namespace zuravavere
