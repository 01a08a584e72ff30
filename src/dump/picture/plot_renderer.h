// The picture around the particles, drawn with cairo: the title, the frame
// with its axes' ticks and labels, the colour bar, and the particles' image
// inside the frame; written as PNG, or as SVG or PDF whose text and lines
// stay vectors and whose particles are one embedded image.
#pragma once

#include <optional>
#include <string>

#include "dump/picture/dot_raster.h"
#include "dump/plot/plot_command.h"
#include "dump/plot/plot_scale.h"

namespace zuravavere::dump {

// Where things lie in a picture of a given size, in pixels (points in SVG
// and PDF). Everything scales with the picture, down to three quarters of
// the default size's measures; at the default size a particle is 2 x 2
// pixels.
struct PlotLayout {
    explicit PlotLayout(PlotSize size);

    PlotSize size;
    double scale;  // of the default size's measures
    // The frame's inside: the particles' image.
    int frame_left;
    int frame_top;
    int frame_width;
    int frame_height;
    int dot_side;
};

// The colour bar: the variable's name and the range its colours span.
struct ColourBar {
    std::string name;
    std::optional<Interval> range;  // nothing: no finite value to span
};

struct PlotLabels {
    std::string title;
    const char* horizontal_name;
    const char* vertical_name;
    std::optional<ColourBar> colour_bar;  // nothing: a file without variables
};

// Draws the picture and writes it to FILE_NAME (output_file.h: whole or not
// at all). Failures end the run: ToolExit, status 1.
void write_plot(const std::string& file_name, PlotFormat format, const PlotLayout& layout,
                const PlotWindow& window, const PlotLabels& labels, DotRaster& dots);

// While one lives, cairo and fontconfig may be used; when the last one ends
// they drop their caches of fonts and patterns, which a leak checker would
// otherwise report.
class DrawingLibraryScope {
  public:
    DrawingLibraryScope() = default;
    ~DrawingLibraryScope();
    DrawingLibraryScope(const DrawingLibraryScope&) = delete;
    DrawingLibraryScope& operator=(const DrawingLibraryScope&) = delete;
};

}  // namespace zuravavere::dump
