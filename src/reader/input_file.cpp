#include "reader/input_file.h"

#include <sys/stat.h>
#include <cerrno>

#include "common/file_failure.h"

namespace zuravavere {

InputFile::InputFile(const std::string& path) : file_(open_for_reading(path)) {
    if (!file_.valid()) {
        file_failure(path, errno, "input file open error");
    }
    // A directory opens for reading here, but it is no input file.
    struct stat status;
    const int error = ::fstat(file_.get(), &status) != 0 ? errno
                      : S_ISDIR(status.st_mode)          ? EISDIR
                                                         : 0;
    if (error != 0) {
        file_failure(path, error, "input file open error");
    }
    regular_ = S_ISREG(status.st_mode);
}

}  // namespace zuravavere
