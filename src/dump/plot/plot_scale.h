// The scales of a plot: the ranges of the plotted coordinates and of the
// colouring variable gathered over a block or a series, the axes' window with
// equal scales on both, the ticks of the axes and of the colour bar, and the
// particles' size.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dump/file/particle_file_reader.h"
#include "format/particle_format.h"

namespace zuravavere::dump {

struct Interval {
    double low;
    double high;

    double extent() const noexcept { return high - low; }
};

// Where the plotted values sit in a record: the words of the two coordinates
// and of the colouring variable.
struct PlotColumns {
    std::int64_t horizontal_word;
    std::int64_t vertical_word;
    std::optional<std::int64_t> value_word;  // nothing: a file without variables
};

// The smallest and largest finite coordinates of the particles whose two
// plotted coordinates are both finite (the others are left out of the
// picture), and the smallest and largest finite value of the colouring
// variable among those particles.
class PlotRanges {
  public:
    PlotRanges(PlotColumns columns, std::int64_t record_size);

    void add(const RecordRun& run, format::ByteOrder order);

    // The axes' data intervals; a coordinate of extent 0 spans its value
    // ±0.5, and no particle at all spans -0.5 to 0.5.
    Interval horizontal() const;
    Interval vertical() const;
    // Nothing when no plotted particle has a finite value.
    std::optional<Interval> values() const;
    // How many particles were taken in: those with both coordinates finite.
    std::int64_t plotted() const noexcept { return plotted_; }

  private:
    template <format::ByteOrder order>
    void accumulate(const RecordRun& run);

    PlotColumns columns_;
    std::int64_t record_size_;
    // The two coordinates, then the colouring variable; empty (lowest above
    // highest) until a value is taken in.
    std::array<float, 3> lowest_;
    std::array<float, 3> highest_;
    std::int64_t plotted_ = 0;
};

// The data window the picture's frame shows and how many pixels a unit is,
// the same on both axes: both intervals fit in a frame of WIDTH x HEIGHT
// pixels with a margin, the shorter one centred in the room left over.
struct PlotWindow {
    Interval horizontal;
    Interval vertical;
    double pixels_per_unit;
};

PlotWindow fit_plot_window(Interval horizontal, Interval vertical, double width, double height);

// The spacing of about COUNT round values inside INTERVAL: 1, 2 or 5 times a
// power of ten; 0 when INTERVAL has no finite extent.
double tick_step(Interval interval, int count);

// Those values, TICK_STEP apart, low to high.
std::vector<double> axis_ticks(Interval interval, int count);

// A tick's label, with as many decimals as the ticks' spacing STEP needs.
std::string tick_label(double value, double step);

// The labels of TICKS, round values low to high (axis_ticks): one format
// for all, with the fewest digits that tell each from its neighbours and
// read back to its value; a value within a hundredth of the spacing of 0 is
// 0. Fixed decimals below a magnitude of 1e6 and down to a spacing of 1e-5,
// else significant digits ("%g").
std::vector<std::string> tick_labels(const std::vector<double>& ticks);

// A value of the colour bar: the shortest text that reads back to the float.
std::string value_label(double value);

// The side, in pixels, of a particle's square when nothing asks for one:
// PARTICLES squares together would cover a twentieth of the frame's AREA
// if none overlapped, the side kept from 2 to 8 pixels times SCALE (the
// picture's measures against the default size's) and never below 1.
int automatic_dot_side(double area, double scale, std::int64_t particles);

}  // namespace zuravavere::dump
