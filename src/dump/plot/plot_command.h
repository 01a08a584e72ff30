// What --plot draws and how: the block or the whole series, the output, the
// variable that colours the particles, the plane, the picture's size, the
// colour scale's range and the particles' size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zuravavere::dump {

// The plane the particles are projected on: its horizontal and vertical axis.
enum class PlotView { xy, xz, yz };

struct PlotSize {
    int width = 1200;
    int height = 900;

    bool operator==(const PlotSize&) const = default;
};

enum class PlotFormat { png, svg, pdf };

// The values the colour scale spans, LOW below HIGH, both finite floats.
struct ColourRange {
    double low;
    double high;

    bool operator==(const ColourRange&) const = default;
};

struct PlotSettings {
    std::optional<std::int64_t> block;           // nothing: every block, one PNG each (--plot all)
    std::string output;                          // the file, or for every block the folder
    std::optional<std::string> colour_variable;  // --color; nothing: the default
    PlotView view = PlotView::xy;
    PlotSize size;
    std::optional<ColourRange> colour_range;  // --range LO:HI; nothing: the values' own (auto)
    std::optional<int> point_size;            // --point-size; nothing: from the particle count
};

inline constexpr int kSmallestPlotSide = 400;
inline constexpr int kLargestPlotSide = 16000;
inline constexpr int kSmallestPointSize = 1;
inline constexpr int kLargestPointSize = 32;

// "xy", "xz" or "yz".
std::optional<PlotView> parse_plot_view(std::string_view text);

// "WxH", decimal digits only, each side from kSmallestPlotSide to kLargestPlotSide.
std::optional<PlotSize> parse_plot_size(std::string_view text);

// "LO:HI", two decimal numbers (as C's strtod reads them, without a sign
// '+', hexadecimal, inf or nan) whose magnitudes fit a float; whether LO lies
// below HI is the caller's to say.
std::optional<ColourRange> parse_colour_range(std::string_view text);

// Decimal digits only, from kSmallestPointSize to kLargestPointSize.
std::optional<int> parse_point_size(std::string_view text);

// By the file name's extension, .png, .svg or .pdf in any case.
std::optional<PlotFormat> plot_format_for(std::string_view file_name);

// The record columns (0 x, 1 y, 2 z) on the horizontal and vertical axis.
int horizontal_column(PlotView view) noexcept;
int vertical_column(PlotView view) noexcept;

// "x", "y" or "z".
const char* column_axis_name(int column) noexcept;

}  // namespace zuravavere::dump
