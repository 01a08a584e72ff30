/*
 * Reduces the samples of one program to the medians, extremes and peak memory that a report row
 * shows.
 */
#include "timing_summary.h"

#include <algorithm>

namespace zuravavere::bench {

// SAMPLES must not be empty, since its first and last entries are read. It is a copy, so sorting
// it leaves the caller's order alone.
Summary summarise(const std::string& label, std::vector<Sample> samples) {
    std::sort(samples.begin(), samples.end(),
              [](const Sample& a, const Sample& b) { return a.seconds < b.seconds; });
    const std::size_t n = samples.size();
    Summary summary;
    summary.label = label;
    summary.runs = static_cast<int>(n);
    // Times of 1, 2 and 6 give 2; times of 1, 2, 4 and 6 give (2 + 4) / 2 = 3.
    summary.median = n % 2 == 1 ? samples[n / 2].seconds
                                : (samples[n / 2 - 1].seconds + samples[n / 2].seconds) / 2;
    summary.min = samples.front().seconds;
    summary.max = samples.back().seconds;
    std::vector<double> user;
    for (const Sample& sample : samples) {
        summary.peak_rss_mib = std::max(summary.peak_rss_mib, sample.peak_rss_mib);
        user.push_back(sample.user_seconds);
    }
    // User times need their own sort, as the fastest run may not have used the least CPU.
    std::sort(user.begin(), user.end());
    summary.user_seconds = n % 2 == 1 ? user[n / 2] : (user[n / 2 - 1] + user[n / 2]) / 2;
    return summary;
}

}  // namespace zuravavere::bench
