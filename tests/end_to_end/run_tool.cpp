/*
 * Runs a program in a temporary folder of its own and captures what it printed and how it ended,
 * for tests that then compare files byte by byte. The run methods all end in spawn, which sets up
 * pipes, signals and limits, starts the child, drains its output under one time limit and reaps
 * it. Each run is added to a log that the sandbox prints only if the test has failed, in which
 * case the folder stays on disk. Failures of the test's own system calls mostly abort the process,
 * while faults in a run become test failures.
 */
#include "run_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "support/argument_vector.h"

namespace zuravavere::end_to_end {

namespace {

// A hung tool must fail its test, not the whole run.
constexpr auto kRunTimeLimit = std::chrono::seconds(120);

// Going through unsigned char keeps bytes above 0x7F from turning negative, so 0x83 comes out as
// \x83. Quotes and backslashes get a backslash of their own, which keeps the quoted text in logs
// unambiguous.
std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\' || byte == '"') {
            shown.push_back('\\');
            shown.push_back(c);
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown.push_back(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown.append(escaped);
        }
    }
    return shown;
}

// With the entry ZURAVAVERE_THREADS=3 and the argument a.ztp this gives "ZURAVAVERE_THREADS=3"
// zuravavere "a.ztp". The text is for messages only; nothing is run from it.
std::string describe_command(const std::string& name, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment) {
    std::string command;
    for (const std::string& entry : environment) {
        command.append("\"").append(printable(entry)).append("\" ");
    }
    command += name;
    for (const std::string& argument : arguments) {
        command.append(" \"").append(printable(argument)).append("\"");
    }
    return command;
}

// The posix_spawn functions return their error number instead of setting errno, so the result
// itself goes to strerror.
void check(int result, const char* what) {
    if (result != 0) {
        std::fprintf(stderr, "%s: %s\n", what, std::strerror(result));
        std::abort();
    }
}

// Owns both ends of a pipe. An end that has been closed is set to -1, so closing it early and
// again in the destructor never closes a descriptor number that has since been reused.
class Pipe {
  public:
    Pipe() {
        // Close-on-exec keeps these descriptors out of the child, which gets just the copies made
        // by dup2 as 1 and 2. If the child inherited the read end, its writes to a pipe closed on
        // the test's side would not fail.
        if (::pipe2(ends_, O_CLOEXEC) != 0) {
            std::perror("pipe2");
            std::abort();
        }
    }
    ~Pipe() {
        close_read();
        close_write();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int read_end() const noexcept { return ends_[0]; }
    int write_end() const noexcept { return ends_[1]; }
    void close_read() noexcept { close_end(ends_[0]); }
    void close_write() noexcept { close_end(ends_[1]); }

  private:
    static void close_end(int& fd) noexcept {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    int ends_[2] = {-1, -1};
};

// Drains both pipes until the tool has closed them; false on timeout.
bool collect_streams(Pipe& out, Pipe& err, std::string& out_text, std::string& err_text) {
    // One deadline covers the whole collection, so a tool that keeps printing cannot extend it.
    // Both pipes are read together because a tool blocked on a full pipe would never finish if the
    // test were waiting on the other one.
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeLimit;
    struct Stream {
        Pipe* pipe;
        std::string* text;
    };
    Stream streams[] = {{&out, &out_text}, {&err, &err_text}};
    for (;;) {
        // The list is rebuilt each round from the pipes still open, and owners maps a position
        // back to its stream. Once standard output has ended, position 0 is standard error.
        pollfd fds[2];
        nfds_t count = 0;
        Stream* owners[2];
        for (Stream& stream : streams) {
            if (stream.pipe->read_end() >= 0) {
                fds[count] = {stream.pipe->read_end(), POLLIN, 0};
                owners[count] = &stream;
                ++count;
            }
        }
        if (count == 0) {
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        const int ready = ::poll(fds, count, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        for (nfds_t i = 0; i < count; ++i) {
            // After a poll timeout no entry has events, so the loop comes round to the deadline
            // check and returns false there.
            if (fds[i].revents == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                owners[i]->text->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // End of file or a read error ends this stream; an interrupted read is tried again
                // in the next round.
                owners[i]->pipe->close_read();
            }
        }
    }
}

std::string hex_line(const Bytes& bytes, std::size_t from) {
    std::ostringstream line;
    char offset[32];
    std::snprintf(offset, sizeof offset, "%08zx:", from);
    line << offset;
    for (std::size_t i = from; i < from + 16 && i < bytes.size(); ++i) {
        char byte[8];
        std::snprintf(byte, sizeof byte, " %02x", bytes[i]);
        line << byte;
    }
    return line.str();
}

std::string hex_around(const Bytes& bytes, std::size_t offset) {
    std::string dump;
    // Starts two rows before the row that holds the offset, or at 0 where the unsigned subtraction
    // would wrap. Offset 100 lies in row 96, so rows 64 to 128 are shown; offset 20 shows rows 0
    // to 48. Rows past the end of the data are left out.
    const std::size_t first = offset / 16 * 16 >= 32 ? offset / 16 * 16 - 32 : 0;
    for (std::size_t row = first; row < bytes.size() && row <= offset + 32; row += 16) {
        dump += "    " + hex_line(bytes, row) + "\n";
    }
    return dump;
}

}  // namespace

Bytes to_bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

std::string fixture_text(const std::string& fixture) {
    std::ifstream file(std::filesystem::path(ZURAVAVERE_FIXTURES) / fixture, std::ios::binary);
    if (!file.good()) {
        // The failure is recorded but does not stop the test, which goes on with an empty text.
        ADD_FAILURE() << "missing fixture " << fixture;
        return {};
    }
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

Sandbox::Sandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuravavere_e2e_XXXXXX");
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder_ = pattern;
}

Sandbox::~Sandbox() {
    // This asks about the whole current test, so a failure recorded outside this sandbox also
    // keeps its folder.
    if (::testing::Test::HasFailure()) {
        std::cout << "--- runs of this test ---\n"
                  << log_ << "folder kept: " << folder_.string() << "\n";
        return;
    }
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, which matters in a
    // destructor.
    std::filesystem::remove_all(folder_, ignored);
}

void Sandbox::write_file(const std::string& name, std::string_view content) {
    const std::filesystem::path path = folder_ / name;
    // Lets a name such as dir/p-0005.ztp be written without preparing its folder first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A fatal assertion returns from this function only; the caller carries on unless it checks
    // for the failure.
    ASSERT_TRUE(file.good()) << "cannot write " << path;
}

void Sandbox::copy_fixture(const std::string& fixture, const std::string& name) {
    write_file(name, fixture_text(fixture));
}

bool Sandbox::exists(const std::string& name) const {
    return std::filesystem::exists(folder_ / name);
}

void Sandbox::remove_outputs() const {
    // Looks at the top folder only, so an output such as dir/p_bin.ztp stays.
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= 8 && name.ends_with("_bin.ztp")) {
            std::filesystem::remove(entry.path());
        }
    }
}

Bytes Sandbox::read_file(const std::string& name) const {
    std::ifstream file(folder_ / name, std::ios::binary);
    if (!file.good()) {
        ADD_FAILURE() << "no file " << name << " in " << folder_;
        return {};
    }
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Sandbox::files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().lexically_relative(folder_).string());
        }
    }
    // Directory iteration has no fixed order; sorting lets tests compare the list with a sorted
    // one of their own.
    std::sort(names.begin(), names.end());
    return names;
}

ToolResult Sandbox::run(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment, Streams streams) {
    return spawn(ZURAVAVERE_EXECUTABLE, "zuravavere", arguments, environment, streams);
}

ToolResult Sandbox::run_append(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment, Streams streams) {
    return spawn(ZURAVAVERE_APPEND_EXECUTABLE, "zuravavere-append", arguments, environment,
                 streams);
}

ToolResult Sandbox::run_dump(const std::vector<std::string>& arguments) {
    return spawn(ZURAVAVERE_DUMP_EXECUTABLE, "zuravavere-dump", arguments, {}, Streams::separate);
}

ToolResult Sandbox::run_program(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment) {
    return spawn(program, program, arguments, environment, Streams::separate);
}

ToolResult Sandbox::spawn(const std::string& program, const std::string& name,
                          const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, Streams streams) {
    testing::ArgumentVector argv(name, arguments);
    testing::ArgumentVector envp(environment);

    // Both pipes exist in every mode. One that the child does not use reaches its end as soon as
    // the test closes its write end, so collect_streams needs no special case.
    Pipe out;
    Pipe err;
    posix_spawn_file_actions_t actions;
    check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
    check(posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0),
          "posix_spawn_file_actions_addopen");
    const bool output_closed =
        streams == Streams::output_closed || streams == Streams::console_closed;
    if (streams == Streams::output_device_full) {
        check(posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0),
              "posix_spawn_file_actions_addopen");
    } else if (output_closed) {
        check(posix_spawn_file_actions_addclose(&actions, 1), "posix_spawn_file_actions_addclose");
    } else {
        check(posix_spawn_file_actions_adddup2(&actions, out.write_end(), 1),
              "posix_spawn_file_actions_adddup2");
    }
    if (streams == Streams::output_pipe_closed) {
        // Every write to standard output then fails with EPIPE, or SIGPIPE.
        out.close_read();
    }
    // Merged streams share one pipe, which keeps the order in which the child wrote them;
    // standard_error then stays empty.
    const int error_target = streams == Streams::merged ? out.write_end() : err.write_end();
    if (streams == Streams::console_closed) {
        check(posix_spawn_file_actions_addclose(&actions, 2), "posix_spawn_file_actions_addclose");
    } else {
        check(posix_spawn_file_actions_adddup2(&actions, error_target, 2),
              "posix_spawn_file_actions_adddup2");
    }
    // The change of folder happens in the child, so the test process keeps its own working
    // directory.
    check(posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str()),
          "posix_spawn_file_actions_addchdir_np");
    pid_t pid = 0;
    // The child inherits the limit, with SIGXFSZ at its default (below): the
    // tool must ignore it itself. The test process has the limit only while
    // it starts the child.
    rlimit saved_limit{};
    if (file_size_limit_ != 0) {
        check(::getrlimit(RLIMIT_FSIZE, &saved_limit), "getrlimit");
        rlimit limited = saved_limit;
        // Only the soft limit is lowered. An unprivileged process cannot raise a hard limit again,
        // so the restore below would fail if that were lowered too.
        limited.rlim_cur = static_cast<rlim_t>(file_size_limit_);
        check(::setrlimit(RLIMIT_FSIZE, &limited), "setrlimit");
    }
    // SIGPIPE and SIGXFSZ as a shell gives them, whatever the test process
    // does with them.
    posix_spawnattr_t attributes;
    check(posix_spawnattr_init(&attributes), "posix_spawnattr_init");
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    check(posix_spawnattr_setsigdefault(&attributes, &defaults), "posix_spawnattr_setsigdefault");
    // Without this flag posix_spawn disregards the set of signals, and a signal ignored by the
    // test process would stay ignored in the child.
    check(posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF), "posix_spawnattr_setflags");
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    if (file_size_limit_ != 0) {
        check(::setrlimit(RLIMIT_FSIZE, &saved_limit), "setrlimit");
    }
    check(spawned, "posix_spawn");
    posix_spawn_file_actions_destroy(&actions);
    // The test must drop its own write ends before collecting: while one is open the pipe never
    // reaches its end, and each run would last until the time limit.
    out.close_write();
    err.close_write();

    ToolResult result;
    const bool finished = collect_streams(out, err, result.standard_output, result.standard_error);
    // The child has not been waited for yet, so its pid cannot have passed to another process. The
    // wait below then reaps it.
    if (!finished) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // Adding 256 keeps signals apart from exit codes, which end at 255: a tool killed at the
        // time limit shows 256 + 9 = 265.
        result.exit_status = 256 + WTERMSIG(status);
    }

    // Indexed by the numeric value of streams, so the entries must stay in the order of the
    // enumerators, and a new mode needs an entry here.
    const char* const redirections[] = {"",     " 2>&1",    " | (closed)", " > /dev/full",
                                        " >&-", " >&- 2>&-"};
    const std::string command =
        describe_command(name, arguments, environment) + redirections[static_cast<int>(streams)];
    log_ += "command: " + command + "\nin: " + folder_.string() +
            "\nexit status: " + std::to_string(result.exit_status) + "\nstandard output: \"" +
            printable(result.standard_output) + "\"\nstandard error: \"" +
            printable(result.standard_error) + "\"\n";
    // Reported after the log entry is made, and not fatal: the caller still gets the output
    // collected before the kill.
    EXPECT_TRUE(finished) << "still running after " << kRunTimeLimit.count()
                          << " s, killed: " << command;
    return result;
}

::testing::AssertionResult same_bytes(const Bytes& expected, const Bytes& actual) {
    // Stops at the end of the shorter sequence, so if 28 bytes match the start of 40, the
    // difference is reported at offset 28.
    std::size_t first_difference = 0;
    while (first_difference < expected.size() && first_difference < actual.size() &&
           expected[first_difference] == actual[first_difference]) {
        ++first_difference;
    }
    if (first_difference == expected.size() && first_difference == actual.size()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected " << expected.size() << " bytes, got " << actual.size()
           << "; first difference at offset " << first_difference << "\n  expected:\n"
           << hex_around(expected, first_difference) << "  actual:\n"
           << hex_around(actual, first_difference);
}

}  // namespace zuravavere::end_to_end
