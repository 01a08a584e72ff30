#include "dump/plot/plot_scale.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "dump/text/float_text.h"
#include "dump/text/formatted_text.h"

namespace zuravavere::dump {

namespace {

// Of the frame, on each side, so that the outermost particles lie inside it.
constexpr double kFrameMargin = 0.04;

// What share of the frame the particles' squares cover together, if none
// overlapped, and the bounds of their side at the default size.
constexpr double kDotCoverage = 0.05;
constexpr double kSmallestDotSide = 2;
constexpr double kLargestDotSide = 8;

// The ranges' slots: the two coordinates, then the colouring variable.
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;
constexpr int kValue = 2;

Interval axis_interval(float lowest, float highest) {
    // True for the untouched range, whose lowest is +infinity and highest -infinity.
    if (!(lowest <= highest)) {
        return {-0.5, 0.5};
    }
    if (lowest == highest) {
        // Beyond about 1e12 a half is lost in the value's precision and
        // both ends would be the value: the window then has no extent and
        // no particle a pixel. The spread there grows with the value.
        const double value = lowest;
        // The second term takes over above about 5.5e11; at 1e15 the half is about 909.
        const double half = std::max(0.5, std::fabs(value) * 0x1p-40);
        return {value - half, value + half};
    }
    return {lowest, highest};
}

}  // namespace

PlotRanges::PlotRanges(PlotColumns columns, std::int64_t record_size)
    : columns_(columns), record_size_(record_size) {
    // Starting from the opposite infinities, the first finite value replaces both ends.
    lowest_.fill(std::numeric_limits<float>::infinity());
    highest_.fill(-std::numeric_limits<float>::infinity());
}

template <format::ByteOrder order>
void PlotRanges::accumulate(const RecordRun& run) {
    const std::int64_t horizontal_word = columns_.horizontal_word;
    const std::int64_t vertical_word = columns_.vertical_word;
    const std::int64_t value_word = columns_.value_word.value_or(0);
    const bool has_value = columns_.value_word.has_value();
    for (std::int64_t r = 0; r < run.count; ++r) {
        const char* record = run.data + r * record_size_;
        const float horizontal = format::load_float<order>(record, horizontal_word);
        const float vertical = format::load_float<order>(record, vertical_word);
        if (!std::isfinite(horizontal) || !std::isfinite(vertical)) {
            continue;
        }
        ++plotted_;
        lowest_[kHorizontal] = std::min(lowest_[kHorizontal], horizontal);
        highest_[kHorizontal] = std::max(highest_[kHorizontal], horizontal);
        lowest_[kVertical] = std::min(lowest_[kVertical], vertical);
        highest_[kVertical] = std::max(highest_[kVertical], vertical);
        if (has_value) {
            const float value = format::load_float<order>(record, value_word);
            if (std::isfinite(value)) {
                lowest_[kValue] = std::min(lowest_[kValue], value);
                highest_[kValue] = std::max(highest_[kValue], value);
            }
        }
    }
}

// The byte order is chosen once per run, which keeps the test out of the loop over records.
void PlotRanges::add(const RecordRun& run, format::ByteOrder order) {
    if (order == format::ByteOrder::plain) {
        accumulate<format::ByteOrder::plain>(run);
    } else {
        accumulate<format::ByteOrder::swapped>(run);
    }
}

Interval PlotRanges::horizontal() const {
    return axis_interval(lowest_[kHorizontal], highest_[kHorizontal]);
}

Interval PlotRanges::vertical() const {
    return axis_interval(lowest_[kVertical], highest_[kVertical]);
}

std::optional<Interval> PlotRanges::values() const {
    if (!(lowest_[kValue] <= highest_[kValue])) {
        return std::nullopt;
    }
    return Interval{lowest_[kValue], highest_[kValue]};
}

PlotWindow fit_plot_window(Interval horizontal, Interval vertical, double width, double height) {
    const double wide = horizontal.extent() * (1 + 2 * kFrameMargin);
    const double tall = vertical.extent() * (1 + 2 * kFrameMargin);
    // The smaller scale lets both intervals fit. Extents 10 and 2 in a 1080 x 540 frame become
    // 10.8 and 2.16 with margins, giving scales of 100 and 250; 100 is used, and the window spans
    // 10.8 by 5.4 units.
    const double pixels_per_unit = std::min(width / wide, height / tall);
    const auto centred = [&](Interval interval, double pixels) {
        const double middle = interval.low / 2 + interval.high / 2;
        const double half = pixels / pixels_per_unit / 2;
        return Interval{middle - half, middle + half};
    };
    return {centred(horizontal, width), centred(vertical, height), pixels_per_unit};
}

double tick_step(Interval interval, int count) {
    const double rough = interval.extent() / count;
    // Written as a negation so that NaN is refused along with zero and negative extents; log10
    // below needs a positive finite number.
    if (!(rough > 0) || !std::isfinite(rough)) {
        return 0;
    }
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    // An extent of 0.9 with COUNT 5 gives a rough step of 0.18, so power 0.1 and fraction 1.8, and
    // the step is 0.2.
    return (fraction < 1.5 ? 1 : fraction < 3.5 ? 2 : fraction < 7.5 ? 5 : 10) * power;
}

std::vector<double> axis_ticks(Interval interval, int count) {
    const double step = tick_step(interval, count);
    if (step == 0) {
        return {};
    }
    std::vector<double> ticks;
    // Starts at the first multiple of the step not below the low end: from -0.3 to 0.5 with step
    // 0.2, the indexes -1 to 2 give -0.2, 0, 0.2 and 0.4.
    for (double index = std::ceil(interval.low / step); index * step <= interval.high; ++index) {
        // index * step, not a running sum, so that no error builds up; -0 shows as 0.
        ticks.push_back(index * step + 0.0);
    }
    return ticks;
}

std::string tick_label(double value, double step) {
    std::string text;
    // Taking the step in keeps the logarithm finite for the tick at 0. STEP must be above 0.
    const double magnitude = std::max(std::fabs(value), std::fabs(step));
    if (magnitude >= 1e6 || step < 1e-5) {
        // At least three significant digits, and as many as tell ticks STEP
        // apart: 1000002 next to 1000004, not 1e+06 twice.
        const int digits = std::clamp(
            static_cast<int>(std::floor(std::log10(magnitude)) - std::floor(std::log10(step))) + 1,
            3, 17);
        append_formatted(text, "%.*g", digits, value);
        return text;
    }
    // A step of 0.2 gives one decimal, 50 gives none. The 1e-9 keeps a logarithm that falls just
    // short of a whole number, as for 0.001, from adding a decimal.
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    // A tick this near 0 is the zero tick; printing 0.0 avoids a label such as "-0.0".
    append_formatted(text, "%.*f", decimals, std::fabs(value) < step / 2 ? 0.0 : value);
    return text;
}

std::vector<std::string> tick_labels(const std::vector<double>& ticks) {
    // The closest two ticks; a lone tick's spacing is its own magnitude.
    double spacing = std::numeric_limits<double>::infinity();
    double magnitude = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        magnitude = std::max(magnitude, std::fabs(ticks[i]));
        if (i > 0) {
            spacing = std::min(spacing, ticks[i] - ticks[i - 1]);
        }
    }
    if (!std::isfinite(spacing)) {
        spacing = magnitude > 0 ? magnitude : 1;
    }
    const bool fixed = magnitude < 1e6 && spacing >= 1e-5;
    // A label reads back to its tick when it lies closer to it than a
    // thousandth of the spacing.
    const double tolerance = spacing * 1e-3;
    std::vector<double> values;
    for (double tick : ticks) {
        values.push_back(std::fabs(tick) < spacing / 100 ? 0.0 : tick);
    }
    std::vector<std::string> labels(values.size());
    for (int digits = fixed ? 0 : 1; digits <= 17; ++digits) {
        bool apart = true;
        for (std::size_t i = 0; i < values.size(); ++i) {
            labels[i].clear();
            append_formatted(labels[i], fixed ? "%.*f" : "%.*g", digits, values[i]);
            apart = apart &&
                    std::fabs(std::strtod(labels[i].c_str(), nullptr) - values[i]) <= tolerance;
            apart = apart && (i == 0 || labels[i] != labels[i - 1]);
        }
        if (apart) {
            break;
        }
    }
    return labels;
}

std::string value_label(double value) {
    // An end of values() began as a float, so narrowing it loses nothing.
    return float_text(static_cast<float>(value));
}

int automatic_dot_side(double area, double scale, std::int64_t particles) {
    const double side =
        std::sqrt(kDotCoverage * area / static_cast<double>(std::max<std::int64_t>(particles, 1)));
    const double kept = std::clamp(side, kSmallestDotSide * scale, kLargestDotSide * scale);
    return std::max(1, static_cast<int>(std::lround(kept)));
}

}  // namespace zuravavere::dump
