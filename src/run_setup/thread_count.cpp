/*
 * Takes a plain decimal number in range, or else falls back to the core count.
 */
#include "run_setup/thread_count.h"

#include <algorithm>
#include <thread>

namespace zuravavere {

int thread_count(const char* value) {
    if (value != nullptr && *value != '\0') {
        int count = 0;
        const char* p = value;
        // The bound on `count` prevents overflow: "99999" stops at 999 with digits left, so it is
        // refused.
        for (; *p >= '0' && *p <= '9' && count <= kMaxThreads; ++p) {
            count = count * 10 + (*p - '0');
        }
        if (*p == '\0' && count >= 1 && count <= kMaxThreads) {
            return count;
        }
    }
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
    return static_cast<int>(std::clamp(cores, 1u, static_cast<unsigned>(kMaxThreads)));
}

}  // namespace zuravavere
