// Creating a missing output so that its name appears only once it is
// locked: a second run that finds the name then finds it locked, and a run
// that ends early removes the file it created, so that no empty output of
// either is left behind however the two interleave.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "output/output_file_lock.h"

namespace zuravavere {

using LinkFunction = int (*)(const char* existing, const char* new_name);

struct NewOutputFile {
    // Invalid when PATH existed by then (another run got there first, or a
    // symbolic link to nowhere): the caller opens it as it is.
    UniqueFd fd;
    bool locked = false;
    // The texts of warnings, in order.
    std::vector<std::string> warnings;
};

// Names tried for the temporary file before the output is created in place:
// a name that exists may belong to a live run of the same process id (in
// another container, or on another host sharing the folder), and is never
// taken over.
inline constexpr int kTemporaryNameTries = 8;

// The forms of the temporary name: the output's own, or one short enough
// for an output name near the longest a folder takes.
enum class TemporaryForm { output_name, short_name };

// The hidden temporary name beside PATH for try TRY (1 to
// kTemporaryNameTries): ".NAME.tmp-PID" (NAME being PATH's last component)
// or ".zuravavere.tmp-PID", with "-TRY" appended from the second try on.
std::string temporary_output_name(const std::string& path, TemporaryForm form, int attempt);

// Creates the missing output PATH: under a temporary name in its folder
// (the output's own form, the short one where that is too long, each with
// the next try's name while the name exists), locked there with LOCK, then
// linked to PATH with LINK. PATH is this run's file only when it names the
// very file created (device and inode), whatever LINK reported; another
// file there is opened as it is by the caller. The temporary name is
// removed again in every case, and no name this run did not create ever is.
// Where no temporary file can be made, or LINK fails otherwise than by
// PATH existing (a file system without hard links: EPERM or ENOTSUP), PATH
// is created directly, exclusively, with a warning saying which. Fatal
// "output file open error" when PATH cannot be created, or another run
// holds the lock. The caller blocks the stop signals meanwhile, which would
// otherwise leave the temporary name behind.
NewOutputFile create_output_file(const std::string& path, LockFunction lock, LinkFunction link);

}  // namespace zuravavere
