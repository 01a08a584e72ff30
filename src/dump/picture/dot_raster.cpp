/*
 * Draws by storing 32-bit words directly in a cairo image's memory. draw() picks the
 * draw_records() for the byte order; that loads each record's two coordinates, turns them into
 * pixel distances from the window's top left corner and passes them to put(), which clips and
 * fills the square. Because cairo does not see these writes, clear() flushes before them and
 * surface() marks the image changed after them, so the image is to be fetched through surface()
 * once drawing is done.
 */
#include "dump/picture/dot_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace zuravavere::dump {

DotRaster::DotRaster(int width, int height, int dot_side, PlotWindow window, PlotColumns columns,
                     std::int64_t record_size, ColourScale colours)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      width_(width),
      height_(height),
      dot_side_(dot_side),
      window_(window),
      columns_(columns),
      record_size_(record_size),
      colours_(colours) {
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        // The destructor does not run when a constructor throws, so the surface is released here.
        cairo_surface_destroy(surface_);
        throw std::bad_alloc();
    }
    // RGB24 pixels are 32-bit words: the stride is a multiple of 4 bytes.
    pixels_ = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_));
    // A row may be longer than the width, so rows are stepped by the stride.
    row_pixels_ = cairo_image_surface_get_stride(surface_) / 4;
    clear();
}

DotRaster::~DotRaster() {
    cairo_surface_destroy(surface_);
}

void DotRaster::clear() {
    cairo_surface_flush(surface_);
    // All bytes 0xFF: white.
    std::memset(pixels_, 0xFF, static_cast<std::size_t>(row_pixels_ * height_) * sizeof *pixels_);
}

cairo_surface_t* DotRaster::surface() {
    // Without this cairo could go on using an older copy of the pixels.
    cairo_surface_mark_dirty(surface_);
    return surface_;
}

void DotRaster::put(double across, double down, Pixel pixel) noexcept {
    // The square's first column and row; far-off points are refused before
    // the conversion to int, which could not hold them.
    const double half = dot_side_ / 2.0;
    // Rounds to the nearest whole pixel: a side of 2 at across 10.3 gives floor(9.8) = 9, so
    // columns 9 and 10.
    const double left = std::floor(across - half + 0.5);
    const double top = std::floor(down - half + 0.5);
    // A square partly inside passes. Written as a negation so that NaN, which fails every
    // comparison, is refused too.
    if (!(left > -dot_side_ && left < width_ && top > -dot_side_ && top < height_)) {
        return;
    }
    // Clips to the image: left -1 with a side of 2 gives columns 0 up to, not including, 1, so one
    // column is drawn.
    const int first_column = std::max(0, static_cast<int>(left));
    const int end_column = std::min(width_, static_cast<int>(left) + dot_side_);
    const int first_row = std::max(0, static_cast<int>(top));
    const int end_row = std::min(height_, static_cast<int>(top) + dot_side_);
    for (int row = first_row; row < end_row; ++row) {
        std::uint32_t* line = pixels_ + row * row_pixels_;
        for (int column = first_column; column < end_column; ++column) {
            line[column] = pixel;
        }
    }
}

// The byte order is a template parameter, so it is chosen once per run and not at each load.
template <format::ByteOrder order>
std::int64_t DotRaster::draw_records(const RecordRun& run) {
    const std::int64_t horizontal_word = columns_.horizontal_word;
    const std::int64_t vertical_word = columns_.vertical_word;
    const double left = window_.horizontal.low;
    const double top = window_.vertical.high;
    const double scale = window_.pixels_per_unit;
    std::int64_t left_out = 0;
    for (std::int64_t r = 0; r < run.count; ++r) {
        const char* record = run.data + r * record_size_;
        const float horizontal = format::load_float<order>(record, horizontal_word);
        const float vertical = format::load_float<order>(record, vertical_word);
        // Only the coordinates are tested; a value that is not finite still goes to the colour
        // scale.
        if (!std::isfinite(horizontal) || !std::isfinite(vertical)) {
            ++left_out;
            continue;
        }
        // Without a value column all particles get the scale's colour for 0.
        const Pixel pixel =
            columns_.value_word
                ? colours_.pixel(format::load_float<order>(record, *columns_.value_word))
                : colours_.pixel(0.0f);
        // Rows count downwards while the vertical axis grows upwards, hence top - vertical. Finite
        // points outside the window are dropped by put() and not counted as left out.
        put((horizontal - left) * scale, (top - vertical) * scale, pixel);
    }
    return left_out;
}

std::int64_t DotRaster::draw(const RecordRun& run, format::ByteOrder order) {
    return order == format::ByteOrder::plain ? draw_records<format::ByteOrder::plain>(run)
                                             : draw_records<format::ByteOrder::swapped>(run);
}

}  // namespace zuravavere::dump
