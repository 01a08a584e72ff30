// --plot: a block's particles drawn as a picture, or every block of the file
// as a frame of a series, all frames on the same axes and colour range.
#pragma once

#include <string>

#include "dump/plot/plot_command.h"

namespace zuravavere::dump {

// Reads the particle file open on FD (at its start; it must allow going back
// to it, as a regular file does) twice: first for the ranges of block
// SETTINGS.block, then to draw it into SETTINGS.output, PNG, SVG or PDF by
// its extension. Only a fixed-size buffer of records and the picture are
// held. Throws as the reader does, and ToolExit (status 1) for a missing
// block or variable and for what cannot be written.
void plot_block(int fd, const std::string& file_name, const PlotSettings& settings);

// The same for every block: the first pass over the file finds the ranges of
// the whole series, the second draws each block as DIR/STEM_NNNN.png
// (vtk_names.h), creating DIR when it is missing. Returns the line for
// standard error that says what was written.
std::string plot_series(int fd, const std::string& file_name, const PlotSettings& settings);

}  // namespace zuravavere::dump
