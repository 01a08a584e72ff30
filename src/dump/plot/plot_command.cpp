/*
 * Turns the text of plot options into checked values and maps a view to record columns. The
 * parsers share no state and report bad text by returning nothing, so wording the error is left to
 * the caller. Sizes and colour ranges are split at their first separator, and each half goes
 * through a helper that must accept all of it. A stray second separator therefore ends up in the
 * right half and is refused there.
 */
#include "dump/plot/plot_command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace zuravavere::dump {

namespace {

std::optional<int> parse_side(std::string_view digits) {
    // Five digits are enough for kLargestPlotSide and cannot overflow an int, so the result of
    // from_chars needs no check. Leading zeros count towards the length: "00400" gives 400,
    // "000400" is refused.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        return std::nullopt;
    }
    int side = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), side);
    if (side < kSmallestPlotSide || side > kLargestPlotSide) {
        return std::nullopt;
    }
    return side;
}

std::optional<double> parse_range_end(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // from_chars takes inf and nan too. A value that rounds beyond the
    // largest float, half its last place past it, would be infinite as a
    // float; 3.4028235e38, as the dump shows that float, is kept.
    constexpr double kFloatEnd = double{std::numeric_limits<float>::max()} + 0x1p103;
    // The comparison is strict because a value exactly half a place past the largest float rounds
    // to infinity. The stop != end test refuses trailing text, as in "1.5abc".
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value) ||
        !(std::fabs(value) < kFloatEnd)) {
        return std::nullopt;
    }
    return value;
}

std::string lower_case(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        // The cast matters: tolower is undefined for a negative char other than EOF, which a
        // non-ASCII byte can be where char is signed.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return lower;
}

}  // namespace

std::optional<PlotView> parse_plot_view(std::string_view text) {
    if (text == "xy") {
        return PlotView::xy;
    }
    if (text == "xz") {
        return PlotView::xz;
    }
    if (text == "yz") {
        return PlotView::yz;
    }
    return std::nullopt;
}

std::optional<PlotSize> parse_plot_size(std::string_view text) {
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) {
        return std::nullopt;
    }
    // "x900" leaves an empty width and "1200x900x2" a height of "900x2"; parse_side refuses both.
    const std::optional<int> width = parse_side(text.substr(0, cross));
    const std::optional<int> height = parse_side(text.substr(cross + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return PlotSize{*width, *height};
}

std::optional<ColourRange> parse_colour_range(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<double> low = parse_range_end(text.substr(0, colon));
    const std::optional<double> high = parse_range_end(text.substr(colon + 1));
    if (!low || !high) {
        return std::nullopt;
    }
    return ColourRange{*low, *high};
}

std::optional<int> parse_point_size(std::string_view text) {
    // At most two characters, so the number is 99 or less before the range check.
    if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return std::nullopt;
    }
    int side = 0;
    std::from_chars(text.data(), text.data() + text.size(), side);
    if (side < kSmallestPointSize || side > kLargestPointSize) {
        return std::nullopt;
    }
    return side;
}

std::optional<PlotFormat> plot_format_for(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    const std::size_t slash = file_name.rfind('/');
    // A dot before the last slash belongs to a folder: "out.d/plot" has no extension, while
    // "out.d/plot.PNG" is a PNG.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::nullopt;
    }
    const std::string extension = lower_case(file_name.substr(dot + 1));
    if (extension == "png") {
        return PlotFormat::png;
    }
    if (extension == "svg") {
        return PlotFormat::svg;
    }
    if (extension == "pdf") {
        return PlotFormat::pdf;
    }
    return std::nullopt;
}

// Together with vertical_column this gives columns 0 and 1 for xy, 0 and 2 for xz, 1 and 2 for yz.
int horizontal_column(PlotView view) noexcept {
    return view == PlotView::yz ? 1 : 0;
}

int vertical_column(PlotView view) noexcept {
    return view == PlotView::xy ? 1 : 2;
}

// Any column other than 0 and 1 is named "z", so the caller must pass 0 to 2.
const char* column_axis_name(int column) noexcept {
    return column == 0 ? "x" : column == 1 ? "y" : "z";
}

}  // namespace zuravavere::dump
