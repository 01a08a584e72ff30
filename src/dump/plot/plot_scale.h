// The scales of a plot: the ranges of the plotted coordinates and of the
// colouring variable gathered over a block or a series, the axes' window with
// equal scales on both, and the axes' ticks.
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

  private:
    template <format::ByteOrder order>
    void accumulate(const RecordRun& run);

    PlotColumns columns_;
    std::int64_t record_size_;
    // The two coordinates, then the colouring variable; empty (lowest above
    // highest) until a value is taken in.
    std::array<float, 3> lowest_;
    std::array<float, 3> highest_;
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

// A value of the colour bar: the shortest text that reads back to the float.
std::string value_label(double value);

}  // namespace zuravavere::dump
