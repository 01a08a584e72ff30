// Reads the paths of a particle-path file, the hot part of a conversion:
// every point line goes into its particle record in the output as soon as
// it is read.
#pragma once

#include "output/binary_output.h"
#include "output/particle_step.h"
#include "reader/field_reader.h"
#include "reader/path_state.h"
#include "reader/text_source.h"

namespace zuravavere {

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
