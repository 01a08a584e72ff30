// The single-input rows: the converter, as a whole process, against the
// formatted-read baseline, the read floor (cat) and itself on one thread,
// with -s -f 2 and on a terminal, on a small and a large generated input;
// on the large one also zuravavere-dump's table of its output. A run whose
// output differs from the baseline's or from its one-thread output ends the
// benchmark.
#pragma once

#include <string>

namespace zuravavere::bench {

// The inputs named ONLY ("small" or "large"), or both when it is empty,
// RUNS timed runs of each program after a warm-up; then the report.
void run_single_inputs(const std::string& only, int runs);

}  // namespace zuravavere::bench
