// Endless input of one byte fed into each kind of item through a FIFO, at one
// thread and at several: an item past its bound is refused with the same
// console at every thread count, whitespace is read on for ever, and the
// tool's peak memory stays under the cap either way.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/sanitizer_build.h"
#include "run_tool.h"
#include "support/argument_vector.h"

namespace zuravavere::end_to_end {
namespace {

// Peak resident memory the tool may reach, AddressSanitizer's own included.
constexpr long kRssCapKib = 32L * 1024;

// Twice the cap: memory that grew with the stream would pass the cap. An
// endless item used to cost 0.5 to 1.5 GB.
constexpr std::size_t kStreamBytes = std::size_t{64} << 20;

// The slowest case, line ends on several threads in the test build's tiny
// chunks under AddressSanitizer, takes about ten seconds.
constexpr auto kCaseTimeLimit = std::chrono::seconds(180);

const std::vector<int> kThreadCounts = {1, 4};

// AddressSanitizer's quarantine keeps freed blocks, which would count memory
// the tool has given back, and LeakSanitizer's scan at exit adds megabytes
// after the run is over; neither is the tool's memory. The cap holds for all
// the rest, AddressSanitizer's shadow and runtime included.
constexpr const char* kSanitizerOptions = "ASAN_OPTIONS=quarantine_size_mb=0:detect_leaks=0";

struct EndlessCase {
    const char* what;
    std::string prefix;  // the file up to the item
    char byte;           // repeated for ever after it
    // The last console line of the refusal (status 1), or nothing when the
    // stream is whitespace the tool reads on.
    std::optional<std::string> refusal;
    bool debug_lines = false;  // run with -v
    // Enough to pass the cap many times over with what the tool once held
    // for each byte.
    std::size_t stream_bytes = kStreamBytes;
};

struct EndlessRun {
    bool refused = false;  // exited before the stream ended
    int exit_status = -1;  // when refused
    std::string standard_output;
    std::string standard_error;
    long peak_rss_kib = 0;
};

std::string read_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The write end of FIFO, once the tool has opened it for reading; -1 when
// the tool ends first.
int open_fifo_for_writing(const std::filesystem::path& fifo, pid_t probe) {
    const auto deadline = std::chrono::steady_clock::now() + kCaseTimeLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            return fd;
        }
        if (errno != ENXIO) {
            ADD_FAILURE() << "open " << fifo << ": " << std::strerror(errno);
            return -1;
        }
        siginfo_t ended{};
        if (::waitid(P_PID, static_cast<id_t>(probe), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            ended.si_pid != 0) {
            return -1;
        }
        ::usleep(1000);
    }
    ADD_FAILURE() << "the tool never opened its input";
    return -1;
}

// Writes TEXT to FD, waiting while the FIFO is full; false once the tool has
// closed its end (or the time is up, a test failure).
bool write_all(int fd, const char* text, std::size_t size,
               std::chrono::steady_clock::time_point deadline) {
    while (size > 0) {
        const ssize_t written = ::write(fd, text, size);
        if (written > 0) {
            text += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EPIPE) {
            return false;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            ADD_FAILURE() << "write: " << std::strerror(errno);
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ADD_FAILURE() << "the tool stopped reading without ending";
            return false;
        }
        pollfd waiting{fd, POLLOUT, 0};
        ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    }
    return true;
}

// Runs the tool on a FIFO in SANDBOX fed the case's prefix, then its byte
// until the tool exits or its stream bytes have gone; a tool still reading then
// is killed.
EndlessRun run_endless(Sandbox& sandbox, const EndlessCase& c, int threads) {
    const std::filesystem::path& folder = sandbox.folder();
    const std::filesystem::path fifo = folder / "in.ztp";
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);

    const std::string out_path = (folder / "stdout").string();
    const std::string err_path = (folder / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // A tool that reads on prints nothing worth keeping, maybe a debug line
    // for each line end.
    posix_spawn_file_actions_addopen(&actions, 1, c.refusal ? out_path.c_str() : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const std::string report_path = (folder / "probe_report").string();
    std::vector<std::string> arguments = {report_path, ZURAVAVERE_EXECUTABLE, "zuravavere"};
    if (c.debug_lines) {
        arguments.emplace_back("-v");
    }
    arguments.emplace_back("in.ztp");
    testing::ArgumentVector argv("peak_memory_probe", arguments);
    testing::ArgumentVector envp(
        {"ZURAVAVERE_THREADS=" + std::to_string(threads), kSanitizerOptions});
    // The probe runs the tool as its child and stops it on SIGTERM.
    pid_t probe = 0;
    const int spawned =
        ::posix_spawn(&probe, ZURAVAVERE_MEMORY_PROBE, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EndlessRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "posix_spawn: " << std::strerror(spawned);
        return run;
    }

    // A tool that goes away makes writes fail with EPIPE instead of killing the test.
    struct sigaction ignore {};
    struct sigaction saved {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &saved);
    const auto deadline = std::chrono::steady_clock::now() + kCaseTimeLimit;
    bool stream_ended = false;
    const int fd = open_fifo_for_writing(fifo, probe);
    if (fd >= 0) {
        const std::vector<char> block(std::size_t{1} << 16, c.byte);
        bool open = write_all(fd, c.prefix.data(), c.prefix.size(), deadline);
        std::size_t sent = 0;
        while (open && sent < c.stream_bytes) {
            open = write_all(fd, block.data(), block.size(), deadline);
            sent += block.size();
        }
        stream_ended = open;
    }
    if (stream_ended) {
        ::kill(probe, SIGTERM);
    }
    int probe_status = 0;
    while (::waitpid(probe, &probe_status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(probe_status) && WEXITSTATUS(probe_status) == 0)
        << "the memory probe failed: " << read_text(err_path);
    if (fd >= 0) {
        ::close(fd);
    }
    ::sigaction(SIGPIPE, &saved, nullptr);

    run.refused = !stream_ended;
    std::istringstream report(read_text(report_path));
    report >> run.exit_status >> run.peak_rss_kib;
    EXPECT_FALSE(report.fail()) << "no report from the memory probe";
    run.standard_output = read_text(out_path);
    run.standard_error = read_text(err_path);
    return run;
}

void expect_bounded(const std::vector<EndlessCase>& cases) {
    for (const EndlessCase& c : cases) {
        std::optional<EndlessRun> one_thread;
        for (const int threads : kThreadCounts) {
            SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(threads) + " thread(s)");
            Sandbox sandbox;
            const EndlessRun run = run_endless(sandbox, c, threads);
            std::cout << "[ peak RSS ] " << c.what << ", " << threads
                      << " thread(s): " << static_cast<double>(run.peak_rss_kib) / 1024.0
                      << " MiB\n";
            // ThreadSanitizer maps shadow memory several times the program's:
            // the cap is checked in the other builds.
            if (!kThreadSanitizerBuild) {
                EXPECT_LE(run.peak_rss_kib, kRssCapKib);
            }
            if (c.refusal) {
                EXPECT_TRUE(run.refused) << "read on through " << c.stream_bytes << " bytes";
                EXPECT_EQ(run.exit_status, 1);
                const std::string& out = run.standard_output;
                const std::string expected = *c.refusal + "\n";
                EXPECT_TRUE(out.size() >= expected.size() &&
                            out.compare(out.size() - expected.size(), expected.size(), expected) ==
                                0)
                    << "standard output: " << out;
            } else {
                EXPECT_FALSE(run.refused) << "ended with status " << run.exit_status << ": "
                                          << run.standard_output << run.standard_error;
            }
            if (one_thread) {
                EXPECT_EQ(run.refused, one_thread->refused);
                if (run.refused) {
                    EXPECT_EQ(run.standard_output, one_thread->standard_output);
                    EXPECT_EQ(run.standard_error, one_thread->standard_error);
                }
            } else {
                one_thread = run;
            }
        }
    }
}

const std::string kVersion1 = "VIDUVOZADIV 1 0\nvariables\n1\ntime\n";
const std::string kVersion2 = "VIDUVOZADIV 2 0\ntags\n1\ninjector A\nvariables\n1\ntime\n";

std::string error_line(int line, const std::string& what) {
    return "Error: in.ztp:" + std::to_string(line) + ": " + what;
}

std::string too_long(int line, const std::string& item) {
    return error_line(line, "expected at most 1048576 bytes in " + item + ", found more");
}

const std::string kNotParticleFile = "This file may not be a ZOLTRACE Particle Path(*.ztp)";

TEST(EndlessInput, HeaderItemsAreBounded) {
    expect_bounded({
        {"NUL bytes as the format word", "", '\0', kNotParticleFile},
        {"line ends before the format word", "", '\n', std::nullopt},
        {"digits as the major version", "VIDUVOZADIV ", '1', kNotParticleFile},
        {"blanks after the versions", "VIDUVOZADIV 2 0", ' ', std::nullopt},
        {"a heading line", "VIDUVOZADIV 2 0\n", 'x', too_long(2, "a heading line")},
        {"digits as the tag count", "VIDUVOZADIV 2 0\ntags\n", '1', too_long(3, "a tag count")},
        {"blanks as a tag line", "VIDUVOZADIV 2 0\ntags\n2\nfirst\n", ' ',
         too_long(5, "a tag line")},
        {"digits as the variable count", "VIDUVOZADIV 1 0\nvariables\n", '1',
         too_long(3, "a variable count")},
        {"NUL bytes as a variable name", "VIDUVOZADIV 1 0\nvariables\n2\ntime\n", '\0',
         too_long(5, "a variable name line")},
        // A debug line of 15 bytes or more for each, which the threads once
        // held until the input's turn: 64 MiB of them for 4 MiB of line ends.
        {"line ends as tag lines, with debug lines", "VIDUVOZADIV 2 0\ntags\n2000000000\nfirst\n",
         '\n', std::nullopt, true, std::size_t{4} << 20},
    });
}

TEST(EndlessInput, PathItemsAreBounded) {
    expect_bounded({
        {"digits as a point count", kVersion1, '1', too_long(5, "a point count")},
        {"digits as a tag number", kVersion2 + "1 ", '1', too_long(8, "a tag number")},
        {"digits as a number of a point line", kVersion1 + "1\n1 ", '1',
         too_long(6, "a number on a point line")},
        {"a word on a point line", kVersion1 + "1\n", 'x',
         error_line(6,
                    "expected a number on a point line, found \"" + std::string(32, 'x') + "\"")},
        {"blanks between numbers", kVersion1 + "1\n1 ", ' ', std::nullopt},
        {"line ends between paths", kVersion1 + "1\n1 2 3 4\n", '\n', std::nullopt},
    });
}

}  // namespace
}  // namespace zuravavere::end_to_end
