// Reads the paths of a particle-path file, the hot part of a conversion:
// every point goes straight into its particle record in the output.
#pragma once

#include "conversion/binary_output.h"
#include "conversion/field_reader.h"
#include "conversion/particle_step.h"
#include "conversion/text_source.h"

namespace zuravavere {

// Reads every path to the end of the input and writes one particle record per
// point, its x, y and z multiplied by POSITION_SCALE; sets point_count,
// time_sum and time_mean. Ends the run at the first malformed count or point line.
void stream_step_points(TextSource& input, ParticleStep& step, BinaryOutput& output,
                        float position_scale, const ReadContext& context);

}  // namespace zuravavere
