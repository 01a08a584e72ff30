// An input file opened for reading, closed when it goes out of scope.
#pragma once

#include <string>

#include "common/unique_fd.h"

namespace zuravavere {

class InputFile {
  public:
    // Fatal "input file open error", after a line naming PATH and the reason,
    // when PATH cannot be opened or is a directory.
    explicit InputFile(const std::string& path);
    // Stays where it was opened: the series keeps it until its turn.
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    int fd() const noexcept { return file_.get(); }
    // A regular file: reading it can neither block nor be read by anyone else.
    bool regular() const noexcept { return regular_; }

  private:
    UniqueFd file_;
    bool regular_ = false;
};

}  // namespace zuravavere
