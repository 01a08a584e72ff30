// Runs a program as its child and reports the child's peak resident memory.
//
//   peak_memory_probe REPORT PROGRAM ARGV0 ARGUMENTS...
//
// A child's ru_maxrss is at least the resident memory of the process that
// forked it, at the fork: started from a test process, it would show the
// test's memory instead of the program's. This probe is built without
// sanitizers and allocates nothing, so it adds about a megabyte. On SIGTERM it
// kills the child. It writes "STATUS PEAK_KIB\n" to REPORT, STATUS as the
// shell sees it (256 + the signal number for a killed child), and exits 0.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

volatile sig_atomic_t child_pid = 0;

void kill_child(int) {
    if (child_pid > 0) {
        ::kill(static_cast<pid_t>(child_pid), SIGKILL);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fputs("usage: peak_memory_probe REPORT PROGRAM ARGV0 ARGUMENTS...\n", stderr);
        return 2;
    }
    // Blocked until the child's pid is known, so that a stop never goes amiss.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, nullptr);
    struct sigaction action {};
    action.sa_handler = kill_child;
    sigaction(SIGTERM, &action, nullptr);

    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        sigprocmask(SIG_UNBLOCK, &term, nullptr);
        signal(SIGTERM, SIG_DFL);
        ::execv(argv[2], argv + 3);
        std::perror(argv[2]);
        _exit(127);
    }
    child_pid = child;
    sigprocmask(SIG_UNBLOCK, &term, nullptr);

    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("wait4");
            return 2;
        }
    }
    std::FILE* report = std::fopen(argv[1], "w");
    if (report == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    const int shown = WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
    std::fprintf(report, "%d %ld\n", shown, usage.ru_maxrss);
    return std::fclose(report) == 0 ? 0 : 2;
}
