// What the benchmark holds the converter to, all in one place. A target
// that is missed is reported as MISSED; the run still succeeds, as the
// figures depend on the machine.
#pragma once

#include <string>

namespace zuravavere::bench {

// Single inputs.
// The baseline's time over the converter's on the small input, at least.
inline constexpr double kSpeedUpTarget = 15;
// Every core against one thread, on this 2-core machine.
inline constexpr double kThreadSpeedUpTarget = 1.7;
inline constexpr double kRssTargetMiB = 32;
// The large input's time and user CPU time over the small one's, at most.
inline constexpr double kScalingTarget = 11;
// -s and -f, and the progress line, must cost nothing: their run may be at
// most this much slower.
inline constexpr double kOptionCostLimit = 1.05;
// Inspecting an output should cost no more than making it.
inline constexpr double kDumpCostLimit = 1.0;

// Series.
inline constexpr double kSeriesThreadTarget = 1.7;
inline constexpr double kTinySpeedUpTarget = 5.0;
// "Well under a second" for the whole tiny series.
inline constexpr double kTinySeriesSeconds = 0.5;

// A limit as the target lines show it: 1.7, 15, 0.5.
std::string limit_text(double limit);

// One line of a report's Targets: what is asked, the VALUE found, and
// whether the target holds.
void print_target(const std::string& what, const char* value, bool holds);

}  // namespace zuravavere::bench
