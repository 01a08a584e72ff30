// How far the paths of an input have been read, whichever way they are read:
// the one-thread reader and the parallel conversion's writer keep the same
// state, so that either can go on where the other stopped.
#pragma once

#include <cstdint>

namespace zuravavere {

// Sums of the time variable in file order: the single-precision one the
// format has always used, and a double one that stays right on large files.
struct TimeSums {
    float single = 0.0f;
    double precise = 0.0;
};

// Enough to go on reading the paths, and to word an error the way a reader
// that read it all would have.
struct PathState {
    std::int64_t points = 0;  // numbered so far
    TimeSums time_sums;
    std::int32_t path_points = 0;       // announced by the current path's count
    std::int32_t path_read = 0;         // of them read; equal to path_points between paths
    std::int64_t count_line = 0;        // of the current path's count
    std::int64_t scaled_overflows = 0;  // see ParticleStep
};

}  // namespace zuravavere
