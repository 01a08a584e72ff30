// --vtk DIR: the whole file as a series for ParaView, one .vtp per block and
// a .pvd collection that lists them with their time steps.
#pragma once

#include <optional>
#include <string>

#include "dump/vtk/time_step_choice.h"

namespace zuravavere::dump {

// Reads the particle file open on FD (at its start; it must allow going back
// to the start, as a regular file does) and writes DIRECTORY/STEM_NNNN.vtp for
// every block and DIRECTORY/STEM.pvd (names: vtk_names.h), creating
// DIRECTORY when it is missing and replacing files of those names, each only
// once it is whole (output_file.h). The blocks are all checked before
// anything is written, and the collection's entries are written as the
// blocks are, so memory does not grow with the number of blocks. The time
// steps are from TIME_STEPS (by default TIME) as TimeStepChoice decides.
// Returns the line for standard error that says what the time steps are.
// Throws as the reader does, and ToolExit (status 1) for what cannot be
// written.
std::string export_vtk(int fd, const std::string& file_name, const std::string& directory,
                       std::optional<TimeStepSource> time_steps);

}  // namespace zuravavere::dump
