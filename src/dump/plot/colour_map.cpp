/*
 * Packs viridis table entries into opaque pixels, and fills a scale's whole pixel array at
 * construction so that colouring a value later is a lookup.
 */
#include "dump/plot/colour_map.h"

namespace zuravavere::dump {

namespace {

std::uint32_t channel(float fraction) {
    return static_cast<std::uint32_t>(std::lround(fraction * 255.0f));
}

}  // namespace

Pixel viridis_pixel(std::size_t entry) {
    const std::array<float, 3>& colour = kViridisTable[entry];
    return 0xFF000000u | channel(colour[0]) << 16 | channel(colour[1]) << 8 | channel(colour[2]);
}

// single_ must be set before entries_per_unit_, because it guards the division by an extent of
// zero.
ColourScale::ColourScale(double low, double high)
    : low_(low),
      high_(high),
      single_(!(high > low)),
      entries_per_unit_(single_ ? 0.0 : static_cast<double>(kViridisEntries - 1) / (high - low)) {
    for (std::size_t entry = 0; entry < kViridisEntries; ++entry) {
        pixels_[entry] = viridis_pixel(entry);
    }
}

}  // namespace zuravavere::dump
