// The picture around the particles, drawn with cairo: the title, the frame
// with its axes' ticks and labels, the colour bar, and the particles' image
// inside the frame; written as PNG, or as SVG or PDF whose text and lines
// stay vectors and whose particles are one embedded image.
#pragma once

#include <string>

#include "dump/picture/dot_raster.h"
#include "dump/picture/picture_layout.h"
#include "dump/plot/plot_command.h"

namespace zuravavere::dump {

// Draws the picture laid out by LAYOUT and TEXTS (picture_layout.h) and
// writes it to FILE_NAME (output_file.h: whole or not at all). Failures end
// the run: ToolExit, status 1.
void write_plot(const std::string& file_name, PlotFormat format, const PlotLayout& layout,
                const PlotLabels& labels, const PictureTexts& texts, DotRaster& dots);

}  // namespace zuravavere::dump
