// The signals that stop a run of either executable, by number and name, for
// the tests that send each of them.
#pragma once

#include <csignal>

namespace zuravavere::end_to_end {

struct StopSignal {
    int number;
    const char* name;
};

inline constexpr StopSignal kStopSignals[] = {{SIGINT, "SIGINT"},
                                              {SIGTERM, "SIGTERM"},
                                              {SIGHUP, "SIGHUP"},
                                              {SIGQUIT, "SIGQUIT"},
                                              {SIGXCPU, "SIGXCPU"}};

}  // namespace zuravavere::end_to_end
