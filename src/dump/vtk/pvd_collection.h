// The collection file (.pvd) that makes a series of .vtp files one dataset
// with time steps in ParaView, and the choice of those time steps.
#pragma once

#include <string>
#include <vector>

#include "dump/file/particle_file_reader.h"

namespace zuravavere::dump {

struct TimeSteps {
    bool from_time = false;  // the blocks' TIME; otherwise their indices
    std::string why;         // a sentence saying which, and why not TIME
};

// TIME when every block's TIME is finite and greater than the one before;
// the block index otherwise (a block of no particles has TIME not-a-number).
TimeSteps choose_time_steps(const std::vector<BlockStart>& blocks);

// The .pvd text: one DataSet per block, FILE_NAMES[i] (already attribute
// text) for blocks[i], at its time step.
std::string pvd_text(const std::vector<BlockStart>& blocks,
                     const std::vector<std::string>& file_names, const TimeSteps& time_steps);

}  // namespace zuravavere::dump
