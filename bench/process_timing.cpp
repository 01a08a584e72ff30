/*
 * Runs one command as a child process and returns its wall time in seconds, peak resident memory
 * in MiB and user CPU seconds. The child enters the data directory, discards standard output, sets
 * the thread variable unless it is null, and replaces itself with the program. The parent waits
 * with wait4, which reports this child's usage rather than a total over earlier runs.
 */
#include "process_timing.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "bench_environment.h"

namespace zuravavere::bench {

Sample run_process(const std::vector<std::string>& args, const char* threads) {
    std::vector<char*> argv;
    // The pointers borrow the strings in args, and execvp needs the closing null.
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    // The measured span includes fork, program start and exit.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        fail(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        const int null_fd = ::open("/dev/null", O_WRONLY);
        if (::chdir(kDataDir) != 0 || null_fd < 0 || ::dup2(null_fd, STDOUT_FILENO) < 0) {
            ::_exit(126);
        }
        ::close(null_fd);
        if (threads != nullptr) {
            ::setenv("ZURAVAVERE_THREADS", threads, 1);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            fail(std::string("wait4: ") + std::strerror(errno));
        }
    }
    const auto stop = std::chrono::steady_clock::now();

    // Setup failures in the child also arrive here, as status 126, or 127 when execvp fails.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string command;
        for (const std::string& arg : args) {
            command += (command.empty() ? "" : " ") + arg;
        }
        const std::string how = WIFEXITED(status)
                                    ? "exit status " + std::to_string(WEXITSTATUS(status))
                                    : "signal " + std::to_string(WTERMSIG(status));
        fail("`" + command + "` in " + kDataDir + " failed with " + how);
    }
    return {std::chrono::duration<double>(stop - start).count(),
            static_cast<double>(usage.ru_maxrss) / 1024.0,  // ru_maxrss is in KiB
            static_cast<double>(usage.ru_utime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec) / 1e6};
}

}  // namespace zuravavere::bench
