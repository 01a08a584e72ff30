// What --plot draws and how: the block or the whole series, the output, the
// variable that colours the particles, the plane and the picture's size.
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

struct PlotSettings {
    std::optional<std::int64_t> block;           // nothing: every block, one PNG each (--plot all)
    std::string output;                          // the file, or for every block the folder
    std::optional<std::string> colour_variable;  // --color; nothing: the default
    PlotView view = PlotView::xy;
    PlotSize size;
};

inline constexpr int kSmallestPlotSide = 400;
inline constexpr int kLargestPlotSide = 16000;

// "xy", "xz" or "yz".
std::optional<PlotView> parse_plot_view(std::string_view text);

// "WxH", decimal digits only, each side from kSmallestPlotSide to kLargestPlotSide.
std::optional<PlotSize> parse_plot_size(std::string_view text);

// By the file name's extension, .png, .svg or .pdf in any case.
std::optional<PlotFormat> plot_format_for(std::string_view file_name);

// The record columns (0 x, 1 y, 2 z) on the horizontal and vertical axis.
int horizontal_column(PlotView view) noexcept;
int vertical_column(PlotView view) noexcept;

// "x", "y" or "z".
const char* column_axis_name(int column) noexcept;

}  // namespace zuravavere::dump
