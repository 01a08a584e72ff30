// Where everything of a picture goes, decided before anything is drawn: the
// frame, its axes' ticks and every text with the rectangle its ink covers,
// measured with cairo in the picture's font. A text keeps clear of the
// picture's edges, of the frame, of the colour bar and of every other text:
// tick labels that would crowd each other give way to fewer ticks, the
// frame moves right to make room for the widest label on the vertical axis,
// a long colour bar name reaches back over the frame, a title over that
// name rises clear of it, colour bar tick labels that would crowd each
// other give way to fewer ticks, and a text that still cannot fit is
// shortened with an ellipsis.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dump/picture/text_measure.h"
#include "dump/plot/plot_command.h"
#include "dump/plot/plot_scale.h"

namespace zuravavere::dump {

// In pixels (points in SVG and PDF) from the picture's top left corner.
struct Box {
    double left;
    double top;
    double right;
    double bottom;

    // Whether the two share any area; boxes that only touch do not.
    bool overlaps(const Box& other) const noexcept {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

enum class TextRole {
    title,
    horizontal_tick_label,
    horizontal_name,
    vertical_tick_label,
    vertical_name,
    colour_bar_name,
    colour_bar_value,
};

struct PlacedText {
    TextRole role;
    std::string text;  // as drawn: shortened with an ellipsis where the whole would not fit
    double font_size;
    double x;  // where the text starts, on its baseline
    double baseline;
    Box ink;  // what cairo_text_extents says the drawn text covers
};

struct AxisTick {
    double at;                        // the mark's pixel column under the frame, or row left of it
    std::optional<PlacedText> label;  // nothing: left out, too close to a neighbour's
};

// The frame and its axes, the same for every picture of a series: the size,
// the particles' image inside the frame with the data window it shows, the
// ticks with their labels and the axes' names. Everything scales with the
// picture, down to three quarters of the default size's measures (the
// particles' size is the plot's business: automatic_dot_side).
struct PlotLayout {
    PlotSize size;
    double scale;  // of the default size's measures
    // The frame's inside: the particles' image.
    int frame_left;
    int frame_top;
    int frame_width;
    int frame_height;
    PlotWindow window;
    double tick_length;
    std::vector<AxisTick> horizontal_ticks;
    std::vector<AxisTick> vertical_ticks;
    PlacedText horizontal_name;
    PlacedText vertical_name;
    // Right of the frame, as tall as it.
    double colour_bar_left;
    double colour_bar_width;

    Box frame_box() const noexcept;       // the frame with its outline
    Box colour_bar_box() const noexcept;  // the bar with its outline
};

// The frame of a picture of SIZE showing HORIZONTAL and VERTICAL (the data's
// intervals) on equal scales, with the axes named HORIZONTAL_NAME and
// VERTICAL_NAME.
PlotLayout lay_out_plot(PlotSize size, Interval horizontal, Interval vertical,
                        const std::string& horizontal_name, const std::string& vertical_name,
                        const TextMeasure& measure);

// The colour bar: the variable's name and the range its colours span, low
// at the bar's bottom, high at its top.
struct ColourBar {
    std::string name;
    std::optional<Interval> range;  // nothing: no finite value to span
};

struct PlotLabels {
    std::string title;
    std::optional<ColourBar> colour_bar;  // nothing: a file without variables
};

// The texts of one picture besides its axes': nothing where a text shortened
// to nothing.
struct PictureTexts {
    std::optional<PlacedText> title;
    std::optional<PlacedText> colour_bar_name;
    // Round values of the range, low to high, each mark a pixel row beside
    // the bar: about five, or fewer where their labels would crowd.
    std::vector<AxisTick> colour_bar_ticks;
    // Instead of ticks, for a range of one value, that value, or "no finite
    // value" without a range.
    std::optional<PlacedText> colour_bar_value;
};

PictureTexts lay_out_texts(const PlotLayout& layout, const PlotLabels& labels,
                           const TextMeasure& measure);

// Every text of the picture: the title, the horizontal axis's labels and
// name, the vertical axis's, the colour bar's name and tick labels or value.
std::vector<PlacedText> every_text(const PlotLayout& layout, const PictureTexts& texts);

}  // namespace zuravavere::dump
