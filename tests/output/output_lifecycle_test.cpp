// What an output that a run leaves early holds, and how a second writer is
// kept out: the destructor's cut-back is the one a stop signal makes.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/stop_signals.h"
#include "common/tool_exit.h"
#include "output/binary_output.h"
#include "output/locked_output.h"
#include "output/whole_blocks.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

using testing::append_word;
using testing::file_bytes;
using testing::TemporaryFolder;

constexpr std::uint32_t kWordsPastOneBuffer = BinaryOutput::kBufferSize / 4 + 1000;

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(OutputLifecycle, EndingEarlyKeepsWholeBlocksOrTheEarlierFile) {
    struct Case {
        const char* what;
        bool existed;
        std::uint32_t whole_words;       // committed in a block first
        std::uint32_t unfinished_words;  // then written without a commit
        // What is left: nullopt for no file.
        std::optional<std::vector<unsigned char>> left;
    };
    const std::vector<unsigned char> earlier = {'o', 'l', 'd'};
    std::vector<unsigned char> one_word;
    append_word(one_word, 0);
    const Case cases[] = {
        {"existing, nothing reached it", true, 0, 100, earlier},
        {"existing, part of a block reached it", true, 0, kWordsPastOneBuffer,
         std::vector<unsigned char>{}},
        {"created, nothing reached it", false, 0, 100, std::nullopt},
        {"created, part of a block reached it", false, 0, kWordsPastOneBuffer, std::nullopt},
        {"existing, a whole block then part of one", true, 1, kWordsPastOneBuffer, one_word},
        {"created, a whole block then part of one", false, 1, kWordsPastOneBuffer, one_word},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        const std::string path = (folder.path() / "out.bin").string();
        if (c.existed) {
            write_text(path, "old");
        }
        {
            BinaryOutput output(path);
            if (c.whole_words > 0) {
                auto block = output.begin_block();
                for (std::uint32_t i = 0; i < c.whole_words; ++i) {
                    output.put_int32(0);
                }
                block.commit();
            }
            for (std::uint32_t i = 0; i < c.unfinished_words; ++i) {
                output.put_int32(9);
            }
        }
        if (c.left) {
            EXPECT_EQ(file_bytes(path), *c.left);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
}

// The stop signal's cut-back can follow the run's own: a created output is
// removed once, and a file made under its name since then is not touched.
TEST(OutputLifecycle, RepeatedCutBackRemovesTheCreatedOutputOnce) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "out.bin").string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    const WholeBlocks output(fd, path.c_str(), true);
    output.cut_back();
    EXPECT_FALSE(std::filesystem::exists(path));
    write_text(path, "new");
    output.cut_back();
    EXPECT_EQ(file_bytes(path), (std::vector<unsigned char>{'n', 'e', 'w'}));
    ::close(fd);
}

// A stop signal right after the created output was removed, when another
// run has made a new file of the name: the handler's cut-back leaves that
// file alone, as the run's own second one would.
TEST(OutputLifecycleDeathTest, StopSignalDuringTheRemovalLeavesTheNextFileOfTheName) {
    TemporaryFolder folder;
    static std::string path;
    path = (folder.path() / "out.bin").string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    const UnlinkFunction remove_then_stop = [](const char* name) {
        static bool first = true;
        const int removed = ::unlink(name);
        if (first) {
            first = false;
            write_text(path, "new");
            ::raise(SIGTERM);
        }
        return removed;
    };
    EXPECT_EXIT(
        {
            handle_stop_signals(cut_back_watched_output);
            WholeBlocks output(fd, path.c_str(), true, remove_then_stop);
            watch_output(&output);
            output.cut_back();
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(file_bytes(path), (std::vector<unsigned char>{'n', 'e', 'w'}));
    ::close(fd);
}

// Memory for the output buffer runs out once the file is open: a file the
// run created is removed again, an existing one is left as it was.
TEST(OutputLifecycle, BufferThatCannotBeHadLeavesTheOutputAsItWas) {
    const BinaryOutput::BufferFunction no_memory = [](std::size_t) -> PageBlock {
        throw std::bad_alloc();
    };
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "existing" : "created");
        TemporaryFolder folder;
        const std::string path = (folder.path() / "out.bin").string();
        if (existed) {
            write_text(path, "old");
        }
        EXPECT_THROW(BinaryOutput(path, format::ByteOrder::plain, no_memory), std::bad_alloc);
        if (existed) {
            EXPECT_EQ(file_bytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  existed ? 1 : 0);
    }
}

// Another run holds the lock: refused with nothing written, truncated or
// removed.
TEST(OutputLifecycle, LockedOutputIsRefusedUntouched) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "out.bin").string();
    write_text(path, "old");
    const int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    try {
        BinaryOutput output(path);
        ADD_FAILURE() << "a locked output was opened";
    } catch (const ToolExit& exit) {
        EXPECT_EQ(exit.text(), "zuravavere: " + path +
                                   ": another run is writing this file\n"
                                   "riviro : output file open error\n");
        EXPECT_EQ(exit.status(), -1);
        EXPECT_EQ(exit.stream(), ConsoleStream::standard_error);
    }
    ::close(holder);
    EXPECT_EQ(file_bytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
}

// A file system without locks (flock failing otherwise than EWOULDBLOCK):
// the run goes on unlocked, and says so once.
TEST(OutputLifecycle, OutputThatCannotBeLockedIsOpenedWithAWarning) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "out.bin").string();
    const LockedOutput output(path, [](int, int) {
        errno = ENOLCK;
        return -1;
    });
    EXPECT_GE(output.fd(), 0);
    EXPECT_TRUE(output.created());
    EXPECT_FALSE(output.locked());
    EXPECT_EQ(output.warnings(), std::vector<std::string>{
                                     path + ": cannot be locked (No locks available); another run "
                                            "could write it at the same time"});
}

}  // namespace
}  // namespace zuravavere
