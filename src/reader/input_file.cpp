#include "reader/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/tool_exit.h"

namespace zuravavere {

InputFile::InputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) {
        fatal_error("input file open error");
    }
    // A directory opens for reading here, but it is no input file.
    struct stat status;
    if (::fstat(fd_, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(fd_);
        fatal_error("input file open error");
    }
    regular_ = S_ISREG(status.st_mode);
}

InputFile::~InputFile() {
    ::close(fd_);
}

}  // namespace zuravavere
