// The particles of a plot as pixels: each a filled square in the colour of
// its value on white, written straight into the pixels of a cairo image the
// size of the plot's frame (a path per particle is far too slow for a
// million). Opaque, so that SVG and PDF embed it as one image without a mask.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "dump/file/particle_file_reader.h"
#include "dump/plot/colour_map.h"
#include "dump/plot/plot_scale.h"
#include "format/particle_format.h"

namespace zuravavere::dump {

class DotRaster {
  public:
    // A white image of WIDTH x HEIGHT pixels whose top left corner is
    // WINDOW's low horizontal and high vertical end. Particles are squares
    // of DOT_SIDE pixels centred where they lie. Throws std::bad_alloc when
    // cairo cannot make the image.
    DotRaster(int width, int height, int dot_side, PlotWindow window, PlotColumns columns,
              std::int64_t record_size, ColourScale colours);
    ~DotRaster();
    DotRaster(const DotRaster&) = delete;
    DotRaster& operator=(const DotRaster&) = delete;

    // Back to white, for the next block.
    void clear();

    // Draws RUN's particles, later ones over earlier ones, leaving out those
    // with a NaN or infinite plotted coordinate; returns how many it left out.
    std::int64_t draw(const RecordRun& run, format::ByteOrder order);

    // The image, its pixels handed back to cairo.
    cairo_surface_t* surface();

  private:
    template <format::ByteOrder order>
    std::int64_t draw_records(const RecordRun& run);
    void put(double across, double down, Pixel pixel) noexcept;

    cairo_surface_t* surface_;
    int width_;
    int height_;
    int dot_side_;
    std::uint32_t* pixels_;
    std::int64_t row_pixels_;  // stride in pixels
    PlotWindow window_;
    PlotColumns columns_;
    std::int64_t record_size_;
    ColourScale colours_;
};

}  // namespace zuravavere::dump
