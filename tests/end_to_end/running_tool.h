// The converter (or another program, such as the dump) started in the
// background, for what must happen while it runs: a signal sent to it, a
// second run on the same output, an input fed through a FIFO. The sandbox's
// run() waits for its tool; this does not.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "run_tool.h"

namespace zuravavere::end_to_end {

struct StartOptions {
    // A signal ignored when the tool starts (as under nohup); 0 for none.
    int ignored_signal = 0;
    // The executable, and its argv[0].
    const char* program = ZURAVAVERE_EXECUTABLE;
    const char* name = "zuravavere";
};

// Runs OPTIONS' program, zuravavere by default, in SANDBOX's folder with ARGUMENTS and ENVIRONMENT
// as Sandbox::run does (no standard input, an environment of ENVIRONMENT alone), every stop signal
// at its default unless OPTIONS ignores one, and no core file. Its console goes to pipes read when
// it is waited for, so it must print less than a pipe holds.
class RunningTool {
  public:
    RunningTool(const Sandbox& sandbox, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, const StartOptions& options = {});
    // Kills the tool if it is still running.
    ~RunningTool();
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    void send(int signal_number) const;
    // Waits for the end, as Sandbox::run reports it (256 + the signal
    // number when a signal ended it).
    ToolResult wait();

  private:
    void start(const Sandbox& sandbox, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, const StartOptions& options);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// Feeds a FIFO from the test, without ever blocking for long: a tool that
// never opens it, or stops reading, fails the test instead of hanging it.
class FifoFeeder {
  public:
    // Makes the FIFO at PATH; open() waits for the tool to open it.
    explicit FifoFeeder(const std::string& path);
    ~FifoFeeder();
    FifoFeeder(const FifoFeeder&) = delete;
    FifoFeeder& operator=(const FifoFeeder&) = delete;

    // False when no reader opened it in time.
    bool open();
    // False when the text could not all be written in time.
    bool write(const std::string& text);
    // The reader then sees the end of the input.
    void close();

  private:
    std::string path_;
    int fd_ = -1;
};

// Polls until the file at PATH is larger than BYTES; false on timeout.
bool wait_for_size_above(const std::string& path, std::int64_t bytes);

}  // namespace zuravavere::end_to_end
