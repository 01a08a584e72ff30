/*
 * Starts a program in a sandbox's folder with fork and exec and leaves it running, so that a test
 * can signal it, feed it through a FIFO or watch a file grow before collecting its result. The
 * object owns the process until wait() reaps it; otherwise the destructor kills it. Its console
 * output stays in the pipes until then. Waiting is done by polling against a deadline, so a stuck
 * tool gives a failure and not a hang.
 */
#include "running_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/argument_vector.h"

namespace zuravavere::end_to_end {

namespace {

// Each waiting call below starts its own period of this length.
constexpr auto kPatience = std::chrono::seconds(60);
// An ignored signal stays ignored across exec, so without a reset the tool would inherit whatever
// the test process ignores.
constexpr int kDispositionsReset[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGXFSZ, SIGPIPE};

// Close-on-exec leaves the program only the copies on descriptors 1 and 2, so the pipes end when
// those are closed.
void make_pipe(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        std::perror("pipe2");
        std::abort();
    }
}

// Reads to end of file, which blocks as long as a write end is open anywhere; wait() calls it only
// after the tool has ended. An error other than an interruption returns the text read so far.
std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            return text;
        }
    }
}

// Between fork and exec: async-signal-safe calls only.
[[noreturn]] void exec_child(const char* folder, int out, int err, const StartOptions& options,
                             char** argv, char** envp) {
    // The signal mask also survives exec; a signal blocked in the test would otherwise never reach
    // the tool.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int signal_number : kDispositionsReset) {
        ::signal(signal_number, SIG_DFL);
    }
    // Has to follow the loop, which would undo it for a signal in the list.
    if (options.ignored_signal != 0) {
        ::signal(options.ignored_signal, SIG_IGN);
    }
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(folder) != 0) {
        ::_exit(127);
    }
    ::execve(options.program, argv, envp);
    ::_exit(127);
}

}  // namespace

RunningTool::RunningTool(const Sandbox& sandbox, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const StartOptions& options) {
    start(sandbox, arguments, environment, options);
}

void RunningTool::start(const Sandbox& sandbox, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment, const StartOptions& options) {
    // The vectors and the folder's name are built before the fork because allocating memory is not
    // allowed between fork and exec. A failure in the child shows up as exit status 127.
    testing::ArgumentVector argv(options.name, arguments);
    testing::ArgumentVector envp(environment);
    const std::string folder = sandbox.folder().string();
    int out[2];
    int err[2];
    make_pipe(out);
    make_pipe(err);
    pid_ = ::fork();
    if (pid_ < 0) {
        std::perror("fork");
        std::abort();
    }
    if (pid_ == 0) {
        exec_child(folder.c_str(), out[1], err[1], options, argv.data(), envp.data());
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
}

RunningTool::~RunningTool() {
    // The check matters: wait() sets pid_ to -1 once the tool is reaped, and kill would take -1 as
    // every process it may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {out_, err_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

// For use before wait() has reaped the tool. One that has ended but is not yet reaped still
// accepts the signal, so the assertion holds.
void RunningTool::send(int signal_number) const {
    ASSERT_EQ(::kill(pid_, signal_number), 0);
}

ToolResult RunningTool::wait() {
    ToolResult result;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    for (;;) {
        // WNOHANG returns at once while the tool runs, which leaves room to check the deadline. On
        // timeout pid_ is kept, so the destructor still kills the tool, and the result has exit
        // status -1 and no text.
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the tool still runs after " << kPatience.count() << " s";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    // The tool and every copy of the pipes' write ends are gone.
    result.standard_output = drain(out_);
    result.standard_error = drain(err_);
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.exit_status = 256 + WTERMSIG(status);
    }
    return result;
}

FifoFeeder::FifoFeeder(const std::string& path) : path_(path) {
    if (::mkfifo(path.c_str(), 0600) != 0) {
        ADD_FAILURE() << "mkfifo " << path;
    }
}

FifoFeeder::~FifoFeeder() {
    close();
}

bool FifoFeeder::open() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Returns at once if already open. Only ENXIO is worth another try; other errors end the wait.
    // The descriptor stays non-blocking, which write() relies on.
    while (fd_ < 0) {
        // Without a reader a non-blocking open fails with ENXIO.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            if (errno != ENXIO || std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return true;
}

bool FifoFeeder::write(const std::string& text) {
    // A reader that went away would raise SIGPIPE in the test: blocked
    // here, it makes the write fail instead, and is taken back after.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t saved;
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &saved);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::size_t done = 0;
    bool ok = fd_ >= 0;
    while (ok && done < text.size()) {
        const ssize_t written = ::write(fd_, text.data() + done, text.size() - done);
        if (written > 0) {
            // A pipe may take only part of the text; the next pass goes on from there.
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && (errno == EAGAIN || errno == EINTR) &&
                   std::chrono::steady_clock::now() < deadline) {
            // The pipe is full: waits for room at most 100 ms at a time, so that the deadline is
            // checked again.
            pollfd ready{fd_, POLLOUT, 0};
            ::poll(&ready, 1, 100);
        } else {
            ok = false;
        }
    }
    const timespec no_wait{0, 0};
    // Takes a pending SIGPIPE off the queue before the mask is restored, or it would be delivered
    // at that moment and could end the test.
    while (::sigtimedwait(&pipe_signal, nullptr, &no_wait) == SIGPIPE) {
    }
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    return ok;
}

void FifoFeeder::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool wait_for_size_above(const std::string& path, std::int64_t bytes) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        struct stat status;
        // A file that does not exist yet counts as not large enough. The size must exceed the
        // bound: with 0, the first byte written ends the wait.
        if (::stat(path.c_str(), &status) == 0 && status.st_size > bytes) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace zuravavere::end_to_end
