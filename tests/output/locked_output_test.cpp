// How the output is opened: a missing one appears under its name only once
// this run holds its lock, so that two runs racing to create it leave no
// empty file whatever their order; an existing one is opened as it is; and
// no temporary name is ever left behind.
#include "output/locked_output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/stop_signals.h"
#include "common/tool_exit.h"
#include "output/binary_output.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

using testing::file_bytes;
using testing::TemporaryFolder;

// Every name in FOLDER, hidden ones included, sorted.
std::vector<std::string> listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

// Another run on PATH in a process of its own: it opens the output as a run
// does and holds it, with nothing written, until it is told to finish; it
// then ends as a run that converted nothing.
class OtherRun {
  public:
    explicit OtherRun(const std::string& path) {
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            char opened = 'n';
            {
                std::optional<BinaryOutput> output;
                try {
                    output.emplace(path);
                    opened = 'y';
                } catch (const ToolExit&) {
                }
                (void)!::write(ready[1], &opened, 1);
                char ignored;
                (void)!::read(go[0], &ignored, 1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char opened = 'n';
        EXPECT_EQ(::read(ready[0], &opened, 1), 1);
        ::close(ready[0]);
        opened_ = opened == 'y';
    }
    ~OtherRun() {
        ::close(go_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    OtherRun(const OtherRun&) = delete;
    OtherRun& operator=(const OtherRun&) = delete;

    bool opened() const noexcept { return opened_; }

  private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool opened_ = false;
};

// Run A has made its file but not yet locked it when run B opens the output;
// A is refused, B ends having converted nothing. Whichever run then holds
// the name created it, so nothing is left; with a file that appears under
// its name before it is locked, B would open and lock A's file, and keep it.
TEST(LockedOutput, RacingRunsThatConvertNothingLeaveNoFile) {
    TemporaryFolder folder;
    static std::string path;
    path = (folder.path() / "out.bin").string();
    static std::optional<OtherRun> other;
    const LockFunction other_run_first = [](int fd, int operation) {
        if (!other) {
            other.emplace(path);
        }
        return ::flock(fd, operation);
    };
    try {
        const LockedOutput output(path, other_run_first);
        ADD_FAILURE() << "both runs opened the output";
    } catch (const ToolExit& exit) {
        EXPECT_EQ(exit.text(), "zuravavere: " + path +
                                   ": another run is writing this file\n"
                                   "riviro : output file open error\n");
    }
    ASSERT_TRUE(other.has_value());
    EXPECT_TRUE(other->opened());
    other.reset();
    EXPECT_EQ(listing(folder.path()), Names{});
}

// The name appears by a link from ".NAME.tmp-PID" in the same folder, once
// that file is locked; the temporary name is gone afterwards. An output
// name so long that the temporary one would pass the folder's limit of 255
// bytes a name is made under the short ".zuravavere.tmp-PID" instead, with
// the same protection and no warning.
TEST(LockedOutput, MissingOutputAppearsLockedUnderItsName) {
    const std::string pid = std::to_string(::getpid());
    const std::string longest(255, 'L');
    struct Case {
        std::string name;
        std::string temporary;
    };
    const Case cases[] = {
        {"out.bin", ".out.bin.tmp-" + pid},
        {longest.substr(0, 255 - 6 - pid.size()),
         "." + longest.substr(0, 255 - 6 - pid.size()) + ".tmp-" + pid},
        {longest.substr(0, 250 - pid.size()), ".zuravavere.tmp-" + pid},
        {longest, ".zuravavere.tmp-" + pid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.name.size()) + " bytes");
        TemporaryFolder folder;
        static std::string path;
        path = (folder.path() / c.name).string();
        static std::string temporary;
        temporary = (folder.path() / c.temporary).string();
        static int links = 0;
        links = 0;
        const LinkFunction checked_link = [](const char* from, const char* to) {
            ++links;
            EXPECT_EQ(std::string(from), temporary);
            EXPECT_EQ(std::string(to), path);
            EXPECT_FALSE(std::filesystem::exists(path));
            const int probe = ::open(from, O_RDONLY | O_CLOEXEC);
            EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "linked before it is locked";
            ::close(probe);
            return ::link(from, to);
        };
        {
            const LockedOutput output(path, ::flock, checked_link);
            EXPECT_EQ(links, 1);
            EXPECT_TRUE(output.created());
            EXPECT_TRUE(output.locked());
            EXPECT_TRUE(output.regular());
            EXPECT_EQ(output.warnings(), Names{});
            EXPECT_EQ(listing(folder.path()), Names{c.name});
        }
        // Ended with nothing written: the file it created is removed.
        EXPECT_EQ(listing(folder.path()), Names{});
    }
}

// A network file system that sends the link request again reports the
// link it made as EEXIST: the file is this run's all the same.
TEST(LockedOutput, LinkReportedAsFailedButMadeIsTheRunsOwn) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "out.bin").string();
    const LinkFunction link_repeated = [](const char* from, const char* to) {
        ::link(from, to);
        errno = EEXIST;
        return -1;
    };
    {
        const LockedOutput output(path, ::flock, link_repeated);
        EXPECT_TRUE(output.created());
        EXPECT_TRUE(output.locked());
        EXPECT_EQ(output.warnings(), Names{});
        EXPECT_EQ(listing(folder.path()), Names{"out.bin"});
    }
    EXPECT_EQ(listing(folder.path()), Names{});
}

// A file of another run, opened and locked as that run holds it while it
// writes.
class OtherRunsFile {
  public:
    explicit OtherRunsFile(const std::string& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)) {
        EXPECT_GE(fd_, 0) << path;
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~OtherRunsFile() { ::close(fd_); }
    OtherRunsFile(const OtherRunsFile&) = delete;
    OtherRunsFile& operator=(const OtherRunsFile&) = delete;

    // Whether PATH names this file.
    bool named(const std::string& path) const {
        struct stat named;
        struct stat open;
        return ::stat(path.c_str(), &named) == 0 && ::fstat(fd_, &open) == 0 &&
               named.st_dev == open.st_dev && named.st_ino == open.st_ino;
    }

  private:
    int fd_;
};

// PATH opened as this run would, expected to be refused because another
// run holds it.
void expect_refused_as_taken(const std::string& path, LinkFunction link) {
    try {
        const LockedOutput output(path, ::flock, link);
        ADD_FAILURE() << "both runs took the output for their own";
    } catch (const ToolExit& exit) {
        EXPECT_EQ(exit.text(), "zuravavere: " + path +
                                   ": another run is writing this file\n"
                                   "riviro : output file open error\n");
    }
}

// Two runs with one process id, in two containers or on two hosts sharing
// the folder: the other run has made ".out.bin.tmp-PID" and links it to the
// output name just before this run links its own. This run takes the next
// name, ".out.bin.tmp-PID-2", leaves the other's alone, and finds the output
// to be the other's file; taking the name over would have put this run's
// file under the output name by the other's link, and this run would have
// removed the other's output at its end.
TEST(LockedOutput, TemporaryNameOfAnotherRunOfTheSameProcessIdIsLeftToIt) {
    TemporaryFolder folder;
    static std::string path;
    path = (folder.path() / "out.bin").string();
    static std::string others_temporary;
    others_temporary =
        path.substr(0, path.rfind('/') + 1) + ".out.bin.tmp-" + std::to_string(::getpid());
    const OtherRunsFile other(others_temporary);
    static std::string linked_from;
    const LinkFunction other_links_first = [](const char* from, const char* to) {
        linked_from = from;
        EXPECT_EQ(::link(others_temporary.c_str(), to), 0);
        return ::link(from, to);
    };

    expect_refused_as_taken(path, other_links_first);

    EXPECT_EQ(linked_from, others_temporary + "-2");
    EXPECT_TRUE(other.named(path));
    EXPECT_TRUE(other.named(others_temporary));
    EXPECT_EQ(listing(folder.path()),
              (Names{".out.bin.tmp-" + std::to_string(::getpid()), "out.bin"}));
}

// The output name is this run's only while it names the very file this run
// made, whatever the link reported: a link made and then replaced by
// another run's file, or one reported as failed while this run's file has
// a second name elsewhere, leaves the output to the other run, untouched.
TEST(LockedOutput, OutputNameHoldingAnotherFileIsNotTheRunsOwn) {
    struct Case {
        const char* what;
        LinkFunction link;
    };
    static std::string other_name;
    const Case cases[] = {
        {"made, then replaced",
         [](const char* from, const char* to) {
             const int linked = ::link(from, to);
             ::rename(other_name.c_str(), to);
             return linked;
         }},
        {"reported as failed, a second name elsewhere",
         [](const char* from, const char* to) {
             const std::string elsewhere = std::string(to) + ".copy";
             ::link(from, elsewhere.c_str());
             ::link(other_name.c_str(), to);
             errno = EEXIST;
             return -1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        const std::string path = (folder.path() / "out.bin").string();
        other_name = (folder.path() / "other").string();
        const OtherRunsFile other(other_name);

        expect_refused_as_taken(path, c.link);

        EXPECT_TRUE(other.named(path));
    }
}

// Every temporary name this run may take exists: they are left as they are,
// and the output is created in place, with a warning that says so.
TEST(LockedOutput, TemporaryNamesAllTakenLeaveTheOutputCreatedInPlace) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "out.bin").string();
    Names taken;
    for (int attempt = 1; attempt <= kTemporaryNameTries; ++attempt) {
        const std::string name = temporary_output_name(path, TemporaryForm::output_name, attempt);
        std::ofstream(name) << "other";
        taken.push_back(std::filesystem::path(name).filename().string());
    }
    std::sort(taken.begin(), taken.end());
    ASSERT_EQ(listing(folder.path()), taken);
    const LinkFunction no_link_expected = [](const char*, const char*) {
        ADD_FAILURE() << "linked from a name of another run";
        return -1;
    };
    {
        const LockedOutput output(path, ::flock, no_link_expected);
        EXPECT_TRUE(output.created());
        EXPECT_TRUE(output.locked());
        EXPECT_EQ(
            output.warnings(),
            Names{path + ": cannot be created under a temporary name (File exists); two runs at "
                         "the same time could leave it empty"});
    }
    EXPECT_EQ(listing(folder.path()), taken);
    for (const std::string& name : taken) {
        EXPECT_EQ(file_bytes((folder.path() / name).string()),
                  (std::vector<unsigned char>{'o', 't', 'h', 'e', 'r'}));
    }
}

// An existing output is opened in place: the same file, not a new one, and
// left as it was when nothing reached it.
TEST(LockedOutput, ExistingOutputIsOpenedAsItIs) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "out.bin").string();
    std::ofstream(path) << "old";
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const LinkFunction no_link_expected = [](const char*, const char*) {
        ADD_FAILURE() << "an existing output was made again";
        return -1;
    };
    {
        const LockedOutput output(path, ::flock, no_link_expected);
        EXPECT_FALSE(output.created());
        EXPECT_TRUE(output.locked());
        EXPECT_EQ(output.identity(), (FileIdentity{before.st_dev, before.st_ino}));
    }
    EXPECT_EQ(file_bytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_EQ(listing(folder.path()), Names{"out.bin"});
}

// A file system without hard links (vfat, some network mounts): the output
// is created in place as it was before, with one warning, and handled like
// any file this run created.
TEST(LockedOutput, WithoutHardLinksTheOutputIsCreatedInPlaceWithAWarning) {
    struct Case {
        int error;
        const char* reason;
    };
    const Case cases[] = {{EPERM, "Operation not permitted"}, {ENOTSUP, "Operation not supported"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TemporaryFolder folder;
        const std::string path = (folder.path() / "out.bin").string();
        static int link_error;
        link_error = c.error;
        const LinkFunction no_hard_links = [](const char*, const char*) {
            errno = link_error;
            return -1;
        };
        {
            const LockedOutput output(path, ::flock, no_hard_links);
            EXPECT_TRUE(output.created());
            EXPECT_TRUE(output.locked());
            EXPECT_EQ(output.warnings(),
                      Names{path + ": cannot be linked from a temporary name (" + c.reason +
                            "); two runs at the same time could leave it empty"});
            EXPECT_EQ(listing(folder.path()), Names{"out.bin"});
        }
        EXPECT_EQ(listing(folder.path()), Names{});
    }
}

// A stop signal between the temporary file's creation and its link, or
// between the link and the temporary name's removal: the run ends by the
// signal and leaves neither name.
TEST(LockedOutputDeathTest, StopSignalWhileCreatingLeavesNoName) {
    for (const bool after_link : {false, true}) {
        SCOPED_TRACE(after_link ? "after the link" : "before the link");
        TemporaryFolder folder;
        const std::string path = (folder.path() / "out.bin").string();
        static bool stop_after_link;
        stop_after_link = after_link;
        const LinkFunction link_and_stop = [](const char* from, const char* to) {
            const int linked = stop_after_link ? ::link(from, to) : 0;
            ::raise(SIGTERM);
            return stop_after_link ? linked : ::link(from, to);
        };
        EXPECT_EXIT(
            {
                handle_stop_signals(cut_back_watched_output);
                const LockedOutput output(path, ::flock, link_and_stop);
            },
            ::testing::KilledBySignal(SIGTERM), "");
        EXPECT_EQ(listing(folder.path()), Names{});
    }
}

}  // namespace
}  // namespace zuravavere
