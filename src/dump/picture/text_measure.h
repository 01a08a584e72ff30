// The size of a text in the picture's font, as cairo will draw it: with the
// font settings of the kind of surface the picture is drawn on (hinted
// metrics in PNG, unhinted in SVG and PDF), which decide the glyphs' advances.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dump/plot/plot_command.h"

namespace zuravavere::dump {

inline constexpr const char* kPictureFontFamily = "DejaVu Sans";

// cairo_text_extents_t's figures, in pixels (points in SVG and PDF), from
// the text's origin on its baseline, y down.
struct TextExtents {
    double x_bearing;
    double y_bearing;
    double width;
    double height;
    double x_advance;
};

class TextMeasure {
  public:
    // Throws std::bad_alloc when cairo runs out of memory.
    explicit TextMeasure(PlotFormat format);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    TextExtents measure(std::string_view text, double font_size) const;

    // "\xE2\x80\xA6" (the one-character ellipsis) where the font has it, else "...".
    const std::string& ellipsis() const noexcept { return ellipsis_; }

  private:
    struct Context;
    std::unique_ptr<Context> context_;
    std::string ellipsis_;
};

}  // namespace zuravavere::dump
