// Reads the paths of a particle-path file, the hot part of a conversion:
// every point goes straight into its particle record in the output.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "output/binary_output.h"
#include "output/particle_step.h"
#include "reader/field_reader.h"
#include "reader/text_source.h"

namespace zuravavere {

// Sums of the time variable in file order: the single-precision one the
// format has always used, and a double one that stays right on large files.
struct TimeSums {
    float single = 0.0f;
    double precise = 0.0;
};

// How far the paths of an input have been read: enough to go on reading
// them, and to word an error the way a reader that read it all would have.
struct PathState {
    std::int64_t points = 0;  // numbered so far
    TimeSums time_sums;
    std::int32_t path_points = 0;       // announced by the current path's count
    std::int32_t path_read = 0;         // of them read; equal to path_points between paths
    std::int64_t count_line = 0;        // of the current path's count
    std::int64_t scaled_overflows = 0;  // see ParticleStep
};

// 1 when VALUE, as read, is finite and SCALED, its coordinate once scaled,
// is not: the scaling overflowed. Without a branch, for the hot loops.
inline std::int64_t scaled_overflow(float value, float scaled) noexcept {
    constexpr float kLargest = std::numeric_limits<float>::max();
    return static_cast<std::int64_t>(std::fabs(scaled) > kLargest) &
           static_cast<std::int64_t>(std::fabs(value) <= kLargest);
}

// Reads every path to the end of the input and writes one particle record per
// point, its x, y and z multiplied by POSITION_SCALE; sets point_count,
// time_sum and time_mean. Ends the run at the first malformed count or point line.
void stream_step_points(TextSource& input, ParticleStep& step, BinaryOutput& output,
                        float position_scale, const ReadContext& context);

// The same, going on from STATE with INPUT at the line after the last point
// or count it counts.
void resume_step_points(TextSource& input, ParticleStep& step, BinaryOutput& output,
                        float position_scale, const ReadContext& context, PathState state);

// Sets point_count, time_sum, time_mean and scaled_overflows from the state
// after the last path.
void finish_step(ParticleStep& step, const PathState& state);

}  // namespace zuravavere
