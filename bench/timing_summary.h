// The timed runs of one program, summed up for a report row.
#pragma once

#include <string>
#include <vector>

#include "process_timing.h"

namespace zuravavere::bench {

struct Summary {
    std::string label;
    int runs = 0;
    double median = 0;
    double min = 0;
    double max = 0;
    double peak_rss_mib = 0;  // largest over the timed runs
    double user_seconds = 0;  // median user CPU time
};

Summary summarise(const std::string& label, std::vector<Sample> samples);

}  // namespace zuravavere::bench
