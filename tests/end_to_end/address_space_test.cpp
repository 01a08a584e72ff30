// A limit on the address space (ulimit -v, as clusters set it): worker
// threads that do not fit under it never end the run. It converts with the
// threads that started, down to the one-thread reader, with one warning on
// standard error and the console and output of a run without the limit; and
// threads that did start never take what the writing thread needs.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "common/sanitizer_build.h"
#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

// A sanitizer's runtime maps far more address space than any limit here.
constexpr bool kSanitized = kAddressSanitizerBuild || kThreadSanitizerBuild;

// Paths long enough to cross chunks of a test build on every parser.
std::string input_of(int points) {
    std::string text = kSmallHeader + std::to_string(points) + "\n";
    for (int i = 0; i < points; ++i) {
        text.append(std::to_string(i)).append(" 0.5 -2 1.25e-3 ").append(std::to_string(i % 7));
        text.append("\n");
    }
    return text;
}

// The tool run on INPUTS under a limit of LIMIT_KIB on the address space,
// with the stack limit most systems set (which threads once took as their
// stack size: 64 of them did not fit under 600,000 KiB).
// Each starts without the output of the run before it, which it would warn
// that it replaces.
ToolResult run_limited(Sandbox& sandbox, const Names& inputs, int limit_kib, int threads) {
    sandbox.remove_outputs();
    const std::string script =
        "ulimit -s 8192 2>/dev/null; ulimit -v \"$LIMIT\" && exec \"$0\" \"$@\"";
    std::vector<std::string> arguments = {"-c", script, ZURAVAVERE_EXECUTABLE};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    return sandbox.run_program(
        "/bin/sh", arguments,
        {std::string("LIMIT=").append(std::to_string(limit_kib)),
         std::string("ZURAVAVERE_THREADS=").append(std::to_string(threads))});
}

TEST(AddressSpaceLimitTest, ThreadsThatDoNotFitLeaveTheRunToThoseThatDo) {
    if (kSanitized) {
        GTEST_SKIP() << "a sanitizer's runtime maps more address space than any limit here";
    }
    Sandbox sandbox;
    sandbox.write_file("a_0100.ztp", input_of(400));
    sandbox.write_file("a_0200.ztp", input_of(900));
    const Names inputs = {"a_0100.ztp", "a_0200.ztp"};
    const ToolResult unlimited = sandbox.run(inputs, {"ZURAVAVERE_THREADS=1"});
    ASSERT_EQ(unlimited.exit_status, 0) << unlimited.standard_error;
    const Bytes expected = sandbox.read_file("a__bin.ztp");

    struct Case {
        int limit_kib;
        int threads;
    };
    const Case cases[] = {
        {600000, 64}, {2000000, 256}, {60000, 256}, {40000, 256},
        {30000, 256}, {20000, 256},   {14000, 16},
    };
    const std::regex warning(
        "zuravavere: warning: ([0-9]+) of ([0-9]+) threads could not start "
        "\\((Resource temporarily unavailable|Cannot allocate memory)\\); converting with "
        "([0-9]+)\n");
    int warned = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "ulimit -v " << c.limit_kib << ", " << c.threads << " threads");
        const ToolResult limited = run_limited(sandbox, inputs, c.limit_kib, c.threads);

        EXPECT_EQ(limited.exit_status, 0);
        EXPECT_EQ(limited.standard_output, unlimited.standard_output);
        EXPECT_TRUE(same_bytes(expected, sandbox.read_file("a__bin.ztp")));
        if (limited.standard_error.empty()) {
            continue;
        }
        ++warned;
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(limited.standard_error, parts, warning))
            << limited.standard_error;
        const int failed = std::stoi(parts[1]);
        const int converting = std::stoi(parts[4]);
        EXPECT_EQ(parts[2].str(), std::to_string(c.threads));
        EXPECT_GT(failed, 0);
        // All that did not fail, or the one-thread reader when none could.
        EXPECT_EQ(converting, failed == c.threads ? 1 : c.threads - failed);
    }
    // The tighter limits leave no room for every thread.
    EXPECT_GT(warned, 0);
}

// Once every thread has started, the address space held for the writing
// thread meanwhile is given back, and a thread's first allocation made glibc
// look for a memory arena of its own: 128 MiB, then 64 MiB, kept when it
// fell on a 64 MiB boundary. Under a limit some 56 to 60 MiB above the
// lowest at which all threads start, such an arena left the output's buffer
// no room, and the run ended with "Memory allocation error" now and then (a
// few runs in a hundred to one in six, as the mappings fell). The lowest
// limit depends on the build, so it is found first; the band above it is
// then run through many times, every run whole, quiet and the same.
TEST(AddressSpaceLimitTest, ThreadsThatAllStartLeaveTheWriterItsMemory) {
    if (kSanitized) {
        GTEST_SKIP() << "a sanitizer's runtime maps more address space than any limit here";
    }
    Sandbox sandbox;
    sandbox.write_file("m_0100.ztp", input_of(3000));
    sandbox.write_file("m_0200.ztp", input_of(3000));
    const Names inputs = {"m_0100.ztp", "m_0200.ztp"};
    const ToolResult unlimited = sandbox.run(inputs, {"ZURAVAVERE_THREADS=1"});
    ASSERT_EQ(unlimited.exit_status, 0) << unlimited.standard_error;
    const Bytes expected = sandbox.read_file("m__bin.ztp");
    constexpr int kThreads = 16;

    // Bisection: all threads start at HIGH, not at LOW.
    int low = 4000;
    int high = 400000;
    ASSERT_EQ(run_limited(sandbox, inputs, high, kThreads).standard_error, "");
    while (high - low > 64) {
        const int middle = low + (high - low) / 2;
        const ToolResult run = run_limited(sandbox, inputs, middle, kThreads);
        const bool all_started =
            run.exit_status == 0 &&
            run.standard_error.find("threads could not start") == std::string::npos;
        (all_started ? high : low) = middle;
    }

    constexpr int kMiB = 1024;
    constexpr int kRounds = 32;
    int runs = 0;
    int failed = 0;
    std::string first_failure;
    for (int round = 0; round < kRounds; ++round) {
        for (int limit = high + 56 * kMiB; limit <= high + 60 * kMiB; limit += kMiB / 2) {
            const ToolResult limited = run_limited(sandbox, inputs, limit, kThreads);
            ++runs;
            const bool same = limited.exit_status == 0 && limited.standard_error.empty() &&
                              limited.standard_output == unlimited.standard_output &&
                              sandbox.read_file("m__bin.ztp") == expected;
            if (!same && failed++ == 0) {
                first_failure =
                    (::testing::Message()
                     << "ulimit -v " << limit << ": status " << limited.exit_status
                     << ", standard error " << ::testing::PrintToString(limited.standard_error))
                        .GetString();
            }
        }
    }
    EXPECT_EQ(failed, 0) << "of " << runs << " runs above the lowest limit, " << high
                         << " KiB, at which all threads start; the first: " << first_failure;
}

}  // namespace
}  // namespace zuravavere::end_to_end
