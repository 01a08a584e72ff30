// Runs the built zuravavere executable (or zuravavere-dump, zuravavere-append, or a helper program
// such as the input generator) in a temporary folder of its own and captures everything it leaves
// behind: both console streams byte for byte, the exit status the shell would see, and the files in
// the folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zuravavere::end_to_end {

using Bytes = std::vector<std::uint8_t>;

Bytes to_bytes(std::string_view text);

// The content of a file of the fixtures folder; a test failure (and no text)
// when it is missing.
std::string fixture_text(const std::string& fixture);

// Separate pipes for the two console streams, or one pipe for both, which
// shows the order in which their bytes reach a console; or standard output
// that fails: a pipe whose reader has gone, or /dev/full; or descriptors
// closed as by >&- (standard output), or by >&- 2>&- (both).
enum class Streams {
    separate,
    merged,
    output_pipe_closed,
    output_device_full,
    output_closed,
    console_closed
};

struct ToolResult {
    std::string standard_output;  // both streams when merged
    std::string standard_error;
    // As the shell sees it (-1 is 255); 256 + the signal number when the tool was killed.
    int exit_status = -1;
};

// One temporary folder per test. The tool runs inside it with an empty
// environment, no standard input and argv[0] "zuravavere". The folder is
// removed afterwards, or kept and reported when the test has failed.
class Sandbox {
  public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& folder() const noexcept { return folder_; }

    // NAME is relative to the folder; missing directories are created.
    void write_file(const std::string& name, std::string_view content);
    // Copies a file of the fixtures folder under NAME.
    void copy_fixture(const std::string& fixture, const std::string& name);
    bool exists(const std::string& name) const;
    // Removes every *_bin.ztp of the folder: a run after it starts without an
    // earlier output, which it would warn that it replaces.
    void remove_outputs() const;
    // The file's bytes; a test failure (and no bytes) when it is missing.
    Bytes read_file(const std::string& name) const;
    // Every regular file below the folder, relative and sorted.
    std::vector<std::string> files() const;

    // Runs from now on may write files of at most BYTES bytes (RLIMIT_FSIZE;
    // SIGXFSZ is left at its default, which the tool must ignore itself).
    void limit_file_size(std::uint64_t bytes) { file_size_limit_ = bytes; }

    // ENVIRONMENT holds "NAME=value" entries; nothing else is passed on.
    ToolResult run(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {},
                   Streams streams = Streams::separate);
    // Runs zuravavere-append the same way, argv[0] "zuravavere-append".
    ToolResult run_append(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment = {},
                          Streams streams = Streams::separate);
    // Runs zuravavere-dump the same way, argv[0] "zuravavere-dump".
    ToolResult run_dump(const std::vector<std::string>& arguments);
    // Runs the executable at PROGRAM the same way, with argv[0] its path.
    ToolResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment = {});

  private:
    ToolResult spawn(const std::string& program, const std::string& name,
                     const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, Streams streams);

    std::filesystem::path folder_;
    std::string log_;                    // every run of this test, shown when it fails
    std::uint64_t file_size_limit_ = 0;  // 0: none
};

// Compares whole files; on a mismatch shows the sizes, the first differing
// offset and a hex dump around it.
::testing::AssertionResult same_bytes(const Bytes& expected, const Bytes& actual);

}  // namespace zuravavere::end_to_end
