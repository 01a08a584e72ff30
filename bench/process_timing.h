// One program run as a whole process, timed.
#pragma once

#include <string>
#include <vector>

namespace zuravavere::bench {

struct Sample {
    double seconds;
    double peak_rss_mib;
    double user_seconds;
};

// Runs ARGS in the data folder (relative names keep digits of the folder's
// path out of the step number) with standard output on /dev/null, and waits
// for it; ZURAVAVERE_THREADS is THREADS when that is set. A run that fails
// ends the benchmark.
Sample run_process(const std::vector<std::string>& args, const char* threads = nullptr);

}  // namespace zuravavere::bench
