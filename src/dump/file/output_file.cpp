/*
 * Writes an output under a temporary name and gives it its real name only on commit, so an
 * unfinished file does not appear under the final name. Each open object is in a linked list from
 * its constructor until commit or destruction, and remove_unfinished walks that list to delete
 * what a stopped run would leave.
 */
#include "dump/file/output_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "common/stop_signals.h"
#include "dump/file/dump_failure.h"

namespace zuravavere::dump {

namespace {

std::string temporary_name_for(const std::string& name) {
    // The same folder keeps the later rename within one file system: "out/a.vtp" in process 42
    // becomes "out/.a.vtp.tmp-42".
    const std::size_t base = name.rfind('/') + 1;  // 0 when NAME has no folder
    return name.substr(0, base) + "." + name.substr(base) + ".tmp-" + std::to_string(::getpid());
}

// The files being written, newest first, linked through next_unfinished_.
std::atomic<OutputFile*> unfinished_files{nullptr};
// A signal handler may use atomics only when they are lock-free.
static_assert(std::atomic<OutputFile*>::is_always_lock_free);

[[noreturn]] void fail(const std::string& name, const char* what, int error) {
    dump_failure(name + ": " + what + ": " + std::strerror(error));
}

}  // namespace

// O_NOFOLLOW: a link planted under the temporary name is not written through;
// O_NONBLOCK: nor does a FIFO planted there hold the run, with the stop
// signals blocked, until something reads it.
OutputFile::OutputFile(std::string name)
    : name_(std::move(name)), temporary_name_(temporary_name_for(name_)) {
    // Held until the file is listed, so no stop signal falls between creating it and making it
    // known to remove_unfinished.
    const StopSignalsBlocked blocked;
    fd_ = ::open(temporary_name_.c_str(),
                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        fail(name_, "cannot create", errno);
    }
    list_unfinished();
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!committed_) {
        const StopSignalsBlocked blocked;
        ::unlink(temporary_name_.c_str());
        unlist_unfinished();
    }
}

void OutputFile::write_at(std::int64_t offset, const char* data, std::size_t size) {
    while (size > 0) {
        // pwrite may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // interrupted call is repeated unchanged.
        const ssize_t written = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(name_, "cannot write", errno);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
}

void OutputFile::commit() {
    const int fd = fd_;
    // Cleared before close so that the destructor does not close it again if fail throws;
    // committed_ is still false then, so the temporary file is removed.
    fd_ = -1;
    if (::close(fd) != 0) {
        fail(name_, "cannot write", errno);
    }
    const StopSignalsBlocked blocked;
    // Replaces an existing file of that name in one step; until then the old one stays whole.
    if (std::rename(temporary_name_.c_str(), name_.c_str()) != 0) {
        fail(name_, "cannot create", errno);
    }
    committed_ = true;
    unlist_unfinished();
}

void OutputFile::remove_unfinished() noexcept {
    for (const OutputFile* file = unfinished_files.load(); file != nullptr;
         file = file->next_unfinished_.load()) {
        ::unlink(file->temporary_name_.c_str());
    }
}

void OutputFile::list_unfinished() noexcept {
    // The link is set before the head is changed, so a walk that starts at any moment finds a
    // complete list.
    next_unfinished_.store(unfinished_files.load());
    unfinished_files.store(this);
}

void OutputFile::unlist_unfinished() noexcept {
    // link is the head or the previous file's next pointer, so removing the newest file needs no
    // case of its own.
    std::atomic<OutputFile*>* link = &unfinished_files;
    for (OutputFile* file = link->load(); file != nullptr; file = link->load()) {
        if (file == this) {
            link->store(next_unfinished_.load());
            return;
        }
        link = &file->next_unfinished_;
    }
}

}  // namespace zuravavere::dump
