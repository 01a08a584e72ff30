// A limit on the address space (ulimit -v, as clusters set it): worker
// threads that do not fit under it never end the run. It converts with the
// threads that started, down to the one-thread reader, with one warning on
// standard error and the console and output of a run without the limit.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

// A sanitizer's runtime maps far more address space than any limit here.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Paths long enough to cross chunks of a test build on every parser.
std::string input_of(int points) {
    std::string text = kSmallHeader + std::to_string(points) + "\n";
    for (int i = 0; i < points; ++i) {
        text.append(std::to_string(i)).append(" 0.5 -2 1.25e-3 ").append(std::to_string(i % 7));
        text.append("\n");
    }
    return text;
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

    // The stack limit most systems set, which threads took as their stack
    // size: 64 of them did not fit under 600,000 KiB.
    const std::string script =
        "ulimit -s 8192 2>/dev/null; ulimit -v \"$LIMIT\" && exec \"$0\" \"$@\"";
    struct Case {
        const char* limit_kib;
        const char* threads;
    };
    const Case cases[] = {
        {"600000", "64"}, {"2000000", "256"}, {"60000", "256"}, {"40000", "256"},
        {"30000", "256"}, {"20000", "256"},   {"14000", "16"},
    };
    const std::regex warning(
        "zuravavere: warning: ([0-9]+) of ([0-9]+) threads could not start "
        "\\((Resource temporarily unavailable|Cannot allocate memory)\\); converting with "
        "([0-9]+)\n");
    int warned = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ulimit -v ") + c.limit_kib + ", " + c.threads + " threads");
        std::vector<std::string> arguments = {"-c", script, ZURAVAVERE_EXECUTABLE};
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());

        const ToolResult limited = sandbox.run_program(
            "/bin/sh", arguments,
            {std::string("LIMIT=") + c.limit_kib, std::string("ZURAVAVERE_THREADS=") + c.threads});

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
        EXPECT_EQ(parts[2].str(), c.threads);
        EXPECT_GT(failed, 0);
        // All that did not fail, or the one-thread reader when none could.
        EXPECT_EQ(converting, failed == std::stoi(c.threads) ? 1 : std::stoi(c.threads) - failed);
    }
    // The tighter limits leave no room for every thread.
    EXPECT_GT(warned, 0);
}

}  // namespace
}  // namespace zuravavere::end_to_end
