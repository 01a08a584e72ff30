// --plot as the front hands it on. Two sources define these, and
// src/dump/CMakeLists.txt compiles one of them as ZURAVAVERE_PLOT says:
// plot_drawing.cpp draws with picture/ (cairo); no_plot_drawing.cpp, in a
// build without cairo, draws nothing.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "dump/plot/plot_command.h"

namespace zuravavere::dump {

// What a build without pictures says of --plot, as its usage mistake and as
// a line of its help.
inline constexpr std::string_view kNoPicturesNote =
    "this build draws no pictures (configured with ZURAVAVERE_PLOT=OFF)";

// False in a build without pictures: --plot is then a usage mistake.
bool build_draws_pictures();

// Draws block SETTINGS.block, or every block, of the particle file open on FD
// (picture/plot_series.h); for every block, the line that names the pictures
// goes to MESSAGES. Throws as the reader does, and ToolExit; a build without
// pictures refuses as its command line does (status 2).
void draw_plot(int fd, const std::string& file_name, const PlotSettings& settings,
               std::FILE* messages);

}  // namespace zuravavere::dump
