#include "output/new_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "common/file_failure.h"
#include "output/output_error.h"

namespace zuravavere {

namespace {

UniqueFd create_exclusively(const std::string& path) {
    return UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
}

// Removes a name when it goes out of scope.
class RemovedAtEnd {
  public:
    explicit RemovedAtEnd(const std::string& path) noexcept : path_(path) {}
    ~RemovedAtEnd() { ::unlink(path_.c_str()); }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

  private:
    const std::string& path_;
};

void add_lock(NewOutputFile& output, const std::string& path, LockFunction lock) {
    OutputFileLock file_lock = lock_output_file(output.fd.get(), path, lock);
    output.locked = file_lock.locked;
    if (!file_lock.warning.empty()) {
        output.warnings.push_back(std::move(file_lock.warning));
    }
}

// A network file system may report a link it made as failed (EEXIST for a
// request sent again); the file then has its second name all the same. The
// errno of the failure is kept.
bool linked_anyway(int fd) {
    const int error = errno;
    struct stat status;
    const bool linked = ::fstat(fd, &status) == 0 && status.st_nlink == 2;
    errno = error;
    return linked;
}

// PATH created in place, as where there are no hard links to make it
// appear locked; ERROR says why the temporary name could not serve.
NewOutputFile create_in_place(const std::string& path, LockFunction lock, int error) {
    NewOutputFile output;
    output.fd = create_exclusively(path);
    if (!output.fd.valid()) {
        if (errno == EEXIST) {
            return output;
        }
        file_failure(path, errno, kOutputOpenError);
    }
    output.warnings.push_back(path + ": cannot be linked from a temporary name (" +
                              std::strerror(error) +
                              "); two runs at the same time could leave it empty");
    add_lock(output, path, lock);
    return output;
}

}  // namespace

std::string temporary_output_name(const std::string& path) {
    const std::size_t name = path.rfind('/') + 1;  // 0 without a folder
    return path.substr(0, name) + "." + path.substr(name) + ".tmp-" + std::to_string(::getpid());
}

NewOutputFile create_output_file(const std::string& path, LockFunction lock, LinkFunction link) {
    const std::string temporary = temporary_output_name(path);
    NewOutputFile output;
    output.fd = create_exclusively(temporary);
    if (!output.fd.valid() && errno == EEXIST) {
        // Left by a run of this process id that was killed: no live run
        // uses it.
        ::unlink(temporary.c_str());
        output.fd = create_exclusively(temporary);
    }
    if (!output.fd.valid()) {
        // A name too long for the prefix and suffix, say: PATH itself may
        // still be made.
        return create_in_place(path, lock, errno);
    }
    const RemovedAtEnd removed(temporary);
    add_lock(output, path, lock);
    if (link(temporary.c_str(), path.c_str()) != 0 && !linked_anyway(output.fd.get())) {
        const int error = errno;
        output.fd = UniqueFd();
        if (error == EEXIST) {
            return NewOutputFile{};
        }
        return create_in_place(path, lock, error);
    }
    return output;
}

}  // namespace zuravavere
