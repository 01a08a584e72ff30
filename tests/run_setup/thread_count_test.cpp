/*
 * Checks that a thread count is taken from text only when it is digits alone with a value from 1
 * to 256; other text, or none, falls back to the core count.
 */
#include "run_setup/thread_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace zuravavere {
namespace {

TEST(ThreadCount, WholeNumbersFromOneTo256OrTheCores) {
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here.
    const int cores =
        static_cast<int>(std::max(1u, std::min(std::thread::hardware_concurrency(), 256u)));
    const std::pair<const char*, int> cases[] = {
        {"1", 1},         {"4", 4},       {"256", 256},           {"007", 7},
        {nullptr, cores}, {"", cores},    {"0", cores},           {"257", cores},
        {"-2", cores},    {"+2", cores},  {" 2", cores},          {"2 ", cores},
        {"2.0", cores},   {"two", cores}, {"99999999999", cores}, {"4x", cores},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text == nullptr ? "(unset)" : text);
        EXPECT_EQ(thread_count(text), expected);
    }
}

}  // namespace
}  // namespace zuravavere
