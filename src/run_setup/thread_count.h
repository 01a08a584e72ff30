// How many parser threads a run uses: the machine's cores, unless the
// environment asks for a number.
#pragma once

namespace zuravavere {

inline constexpr const char* kThreadsVariable = "ZURAVAVERE_THREADS";
inline constexpr int kMaxThreads = 256;

// VALUE, the variable's text or nullptr, when it is a whole number from 1 to
// kMaxThreads; else the number of cores (at least 1). 1 converts on one thread.
int thread_count(const char* value);

}  // namespace zuravavere
