#include "output/new_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <utility>

#include "common/file_failure.h"
#include "output/file_identity.h"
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

struct TemporaryFile {
    UniqueFd fd;
    std::string name;
    int error = 0;  // why none could be made
};

// A file this run creates under a temporary name of its own: a name that
// exists is left to whoever made it. Too long a name (an output name near
// the longest a name may be) gives way to the short form.
TemporaryFile create_temporary_file(const std::string& path) {
    TemporaryFile temporary;
    for (const TemporaryForm form : {TemporaryForm::output_name, TemporaryForm::short_name}) {
        for (int attempt = 1; attempt <= kTemporaryNameTries; ++attempt) {
            temporary.name = temporary_output_name(path, form, attempt);
            temporary.fd = create_exclusively(temporary.name);
            if (temporary.fd.valid()) {
                return temporary;
            }
            temporary.error = errno;
            if (temporary.error != EEXIST) {
                break;
            }
        }
        if (temporary.error != ENAMETOOLONG) {
            break;
        }
    }
    return temporary;
}

void add_lock(NewOutputFile& output, const std::string& path, LockFunction lock) {
    OutputFileLock file_lock = lock_output_file(output.fd.get(), path, lock);
    output.locked = file_lock.locked;
    if (!file_lock.warning.empty()) {
        output.warnings.push_back(std::move(file_lock.warning));
    }
}

// PATH created in place, without the temporary name's protection, which
// WARNING says. The warning is built, and room kept for it and the lock's,
// before PATH exists: running out of memory then leaves nothing behind.
NewOutputFile create_in_place(const std::string& path, LockFunction lock, std::string warning) {
    NewOutputFile output;
    output.warnings.reserve(2);
    output.fd = create_exclusively(path);
    if (!output.fd.valid()) {
        if (errno == EEXIST) {
            return NewOutputFile{};
        }
        file_failure(path, errno, kOutputOpenError);
    }
    output.warnings.push_back(std::move(warning));
    add_lock(output, path, lock);
    return output;
}

std::string in_place_warning(const std::string& path, const char* what, int error) {
    std::string warning = path;
    warning.append(": ").append(what).append(" (").append(std::strerror(error));
    warning.append("); two runs at the same time could leave it empty");
    return warning;
}

}  // namespace

std::string temporary_output_name(const std::string& path, TemporaryForm form, int attempt) {
    const std::size_t name = path.rfind('/') + 1;  // 0 without a folder
    std::string temporary = path.substr(0, name);
    temporary.push_back('.');
    if (form == TemporaryForm::output_name) {
        temporary.append(path, name);
    } else {
        temporary.append("zuravavere");
    }
    temporary.append(".tmp-").append(std::to_string(::getpid()));
    if (attempt > 1) {
        temporary.push_back('-');
        temporary.append(std::to_string(attempt));
    }
    return temporary;
}

NewOutputFile create_output_file(const std::string& path, LockFunction lock, LinkFunction link) {
    TemporaryFile temporary = create_temporary_file(path);
    if (!temporary.fd.valid()) {
        return create_in_place(
            path, lock,
            in_place_warning(path, "cannot be created under a temporary name", temporary.error));
    }
    const RemovedAtEnd removed(temporary.name);
    NewOutputFile output;
    output.fd = std::move(temporary.fd);
    add_lock(output, path, lock);
    const int link_error = link(temporary.name.c_str(), path.c_str()) == 0 ? 0 : errno;
    // Whatever link says: one reported as failed may have been made all the
    // same (a network file system sending the request again gets EEXIST),
    // and one reported as made may since have given way to another run's file.
    if (names_open_file(path, output.fd.get())) {
        return output;
    }
    output.fd = UniqueFd();
    if (link_error == 0 || link_error == EEXIST) {
        // Another run's file holds the name.
        return NewOutputFile{};
    }
    return create_in_place(
        path, lock, in_place_warning(path, "cannot be linked from a temporary name", link_error));
}

}  // namespace zuravavere
