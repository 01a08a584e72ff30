// The series rows: one run converting a series of inputs, 200 of about
// 1 MB and 2,000 of about 10 KB, on every core and on one; the baseline
// converts the first 250 small ones one process per file. The outputs on
// every core and on one must be the same.
#pragma once

namespace zuravavere::bench {

// RUNS timed runs of each after a warm-up; then the report.
void run_series(int runs);

}  // namespace zuravavere::bench
