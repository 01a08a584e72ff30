// The colour of a value: viridis over a range of finite values, with fixed
// colours for what the range cannot place.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "dump/plot/viridis_table.h"

namespace zuravavere::dump {

// 0xAARRGGBB, opaque, as a pixel of a cairo ARGB32 or RGB24 image.
using Pixel = std::uint32_t;

inline constexpr Pixel kNotANumberPixel = 0xFF808080u;  // grey
inline constexpr std::size_t kMiddleEntry = kViridisEntries / 2;

// The table's entry I as a pixel, each channel rounded to 8 bits.
Pixel viridis_pixel(std::size_t entry);

class ColourScale {
  public:
    // LOW <= HIGH, both finite; LOW == HIGH (also for a range with no finite
    // value in it) gives every value the middle entry.
    ColourScale(double low, double high);

    // The entry nearest to where VALUE lies between LOW and HIGH, clamped to
    // the ends; +inf and -inf the ends, NaN grey.
    Pixel pixel(float value) const noexcept {
        if (std::isnan(value)) {
            return kNotANumberPixel;
        }
        if (single_) {
            return std::isinf(value) ? pixels_[value > 0 ? kViridisEntries - 1 : 0]
                                     : pixels_[kMiddleEntry];
        }
        const double position = (static_cast<double>(value) - low_) * entries_per_unit_;
        const double last = static_cast<double>(kViridisEntries - 1);
        const double clamped = position < 0.0 ? 0.0 : position > last ? last : position;
        return pixels_[static_cast<std::size_t>(std::lround(clamped))];
    }

    double low() const noexcept { return low_; }
    double high() const noexcept { return high_; }
    bool single_value() const noexcept { return single_; }

  private:
    double low_;
    double high_;
    bool single_;
    double entries_per_unit_;
    std::array<Pixel, kViridisEntries> pixels_;
};

}  // namespace zuravavere::dump
