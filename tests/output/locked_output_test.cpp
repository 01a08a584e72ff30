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
// that file is locked; the temporary name is gone afterwards.
TEST(LockedOutput, MissingOutputAppearsLockedUnderItsName) {
    TemporaryFolder folder;
    static std::string path;
    path = (folder.path() / "out.bin").string();
    static int links = 0;
    links = 0;
    const LinkFunction checked_link = [](const char* from, const char* to) {
        ++links;
        const std::filesystem::path temporary =
            std::filesystem::path(path).parent_path() /
            std::string(".out.bin.tmp-").append(std::to_string(::getpid()));
        EXPECT_EQ(std::string(from), temporary.string());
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
        EXPECT_EQ(listing(folder.path()), Names{"out.bin"});
    }
    // Ended with nothing written: the file it created is removed.
    EXPECT_EQ(listing(folder.path()), Names{});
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
