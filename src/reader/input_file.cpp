#include "reader/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "common/file_failure.h"

namespace zuravavere {

InputFile::InputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) {
        file_failure(path, errno, "input file open error");
    }
    // A directory opens for reading here, but it is no input file.
    struct stat status;
    const int error = ::fstat(fd_, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    if (error != 0) {
        ::close(fd_);
        file_failure(path, error, "input file open error");
    }
    regular_ = S_ISREG(status.st_mode);
}

InputFile::~InputFile() {
    ::close(fd_);
}

}  // namespace zuravavere
