#include "dump/picture/picture_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "dump/text/text_bytes.h"

namespace zuravavere::dump {

namespace {

// The measures of the default size, 1200 x 900.
constexpr double kDefaultWidth = 1200;
constexpr double kDefaultHeight = 900;
// Below this fraction of the default size the text would be too small to read.
constexpr double kSmallestScale = 0.75;
constexpr double kLeftMargin = 110;
constexpr double kRightMargin = 200;
constexpr double kTopMargin = 60;
constexpr double kBottomMargin = 80;
constexpr double kTitleFont = 18;
constexpr double kLabelFont = 14;
constexpr double kTickLength = 6;
constexpr double kBarGap = 35;
constexpr double kBarWidth = 24;
constexpr int kTicksPerAxis = 6;
constexpr int kColourBarTicks = 5;
// How far a text keeps from the picture's edges, and from a text beside it.
constexpr double kEdgeRoom = 4;
constexpr double kTextGap = 4;
// How close, in pixels, the title's ink may come above or below the colour
// bar's name where the two share columns.
constexpr double kLineClearance = 1;
// The frame moves right for the vertical axis's labels until it is this
// share of the picture's width.
constexpr double kNarrowestFrame = 0.125;

Box ink_box(const TextExtents& extents, double x, double baseline) {
    return {x + extents.x_bearing, baseline + extents.y_bearing,
            x + extents.x_bearing + extents.width, baseline + extents.y_bearing + extents.height};
}

enum class Anchor { start, middle, end };

// Places and measures texts of one font size at an anchor.
class TextPlacer {
  public:
    TextPlacer(const TextMeasure& measure, double font_size)
        : measure_(measure), font_size_(font_size) {}

    // TEXT with its start, middle or end (by its advance, as drawing has
    // always aligned) at ACROSS on BASELINE.
    PlacedText place(TextRole role, std::string text, double across, double baseline,
                     Anchor anchor) const {
        const TextExtents extents = measure_.measure(text, font_size_);
        const double shift = anchor == Anchor::start    ? 0
                             : anchor == Anchor::middle ? extents.x_advance / 2
                                                        : extents.x_advance;
        const double x = across - shift;
        return {role, std::move(text), font_size_, x, baseline, ink_box(extents, x, baseline)};
    }

    // TEXT placed by PLACE_AT where FITS accepts its ink, else its longest
    // start (without trailing blanks) followed by the ellipsis that does;
    // nothing where not even the ellipsis alone fits.
    template <typename PlaceAt, typename Fits>
    std::optional<PlacedText> fitted(const std::string& text, PlaceAt place_at, Fits fits) const {
        PlacedText whole = place_at(text);
        if (fits(whole.ink)) {
            return whole;
        }
        // The ends of the characters, so that none is cut in two.
        std::vector<std::size_t> ends;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t length = utf8_character_length(std::string_view(text).substr(at));
            at += length == 0 ? 1 : length;
            ends.push_back(at);
        }
        const auto shortened = [&](std::size_t characters) {
            std::string start = text.substr(0, characters == 0 ? 0 : ends[characters - 1]);
            while (!start.empty() && start.back() == ' ') {
                start.pop_back();
            }
            return place_at(start + measure_.ellipsis());
        };
        // By halving: a longer start never takes less room.
        std::size_t fitting = 0;
        std::size_t too_many = ends.size();
        while (too_many - fitting > 1) {
            const std::size_t middle = fitting + (too_many - fitting) / 2;
            if (fits(shortened(middle).ink)) {
                fitting = middle;
            } else {
                too_many = middle;
            }
        }
        PlacedText best = shortened(fitting);
        if (!fits(best.ink)) {
            return std::nullopt;
        }
        return best;
    }

  private:
    const TextMeasure& measure_;
    double font_size_;
};

// The axes' labels: each with the decimals its ticks' spacing needs.
std::vector<std::string> axis_labels(const std::vector<double>& values, double step) {
    std::vector<std::string> labels;
    for (double value : values) {
        labels.push_back(tick_label(value, step));
    }
    return labels;
}

// The colour bar's labels: the fewest digits that tell them apart.
std::vector<std::string> colour_bar_labels(const std::vector<double>& values, double) {
    return tick_labels(values);
}

// The ticks of an axis or of the colour bar: about MOST round values, or
// fewer when their labels would crowd each other or leave their room; where
// even the fewest would, labels are left out, each kept that stays clear of
// the last kept. LABEL gives the texts of the values, PLACE a tick's mark
// position and its label; CLEAR says whether two neighbouring labels keep
// apart, INSIDE whether a label stays in its room.
template <typename Label, typename Place, typename Clear, typename Inside>
std::vector<AxisTick> choose_ticks(Interval interval, int most, Label label, Place place,
                                   Clear clear, Inside inside) {
    std::vector<AxisTick> ticks;
    for (int count = most; count >= 1; --count) {
        const std::vector<double> values = axis_ticks(interval, count);
        const double step = values.size() > 1 ? values[1] - values[0] : tick_step(interval, count);
        const std::vector<std::string> labels = label(values, step);
        ticks.clear();
        bool fits = true;
        for (std::size_t i = 0; i < values.size(); ++i) {
            AxisTick tick = place(values[i], labels[i]);
            fits = fits && inside(tick.label->ink) &&
                   (ticks.empty() || clear(ticks.back().label->ink, tick.label->ink));
            ticks.push_back(std::move(tick));
        }
        if (fits) {
            return ticks;
        }
    }
    const Box* last_kept = nullptr;
    for (AxisTick& tick : ticks) {
        if (inside(tick.label->ink) && (!last_kept || clear(*last_kept, tick.label->ink))) {
            last_kept = &tick.label->ink;
        } else {
            tick.label.reset();
        }
    }
    return ticks;
}

// The frame's inside from LEFT to RIGHT_END, between the fixed top and
// bottom margins, and the window it shows.
void set_frame(PlotLayout& layout, int left, int right_end, Interval horizontal,
               Interval vertical) {
    layout.frame_left = left;
    layout.frame_width = right_end - left;
    layout.window = fit_plot_window(horizontal, vertical, layout.frame_width, layout.frame_height);
}

std::vector<AxisTick> horizontal_ticks(const PlotLayout& layout, const TextPlacer& labels,
                                       double edge_room) {
    const double k = layout.scale;
    const double left = layout.frame_left;
    const double bottom = layout.frame_top + layout.frame_height;
    const PlotWindow& window = layout.window;
    const double gap = kTextGap * k;
    return choose_ticks(
        window.horizontal, kTicksPerAxis, axis_labels,
        [&](double value, std::string label) {
            const double x =
                std::round(left + (value - window.horizontal.low) * window.pixels_per_unit) + 0.5;
            return AxisTick{x, labels.place(TextRole::horizontal_tick_label, std::move(label), x,
                                            bottom + (kTickLength + 18) * k, Anchor::middle)};
        },
        [&](const Box& before, const Box& after) { return before.right + gap <= after.left; },
        [&](const Box& ink) {
            return ink.left >= edge_room && ink.right <= layout.size.width - edge_room;
        });
}

// Their room across is the frame's business (lay_out_plot).
std::vector<AxisTick> vertical_ticks(const PlotLayout& layout, const TextPlacer& labels) {
    const double k = layout.scale;
    const double top = layout.frame_top;
    const PlotWindow& window = layout.window;
    const double gap = kTextGap * k;
    return choose_ticks(
        window.vertical, kTicksPerAxis, axis_labels,
        [&](double value, std::string label) {
            const double y =
                std::round(top + (window.vertical.high - value) * window.pixels_per_unit) - 0.5;
            return AxisTick{
                y, labels.place(TextRole::vertical_tick_label, std::move(label),
                                layout.frame_left - (kTickLength + 5) * k, y + 5 * k, Anchor::end)};
        },
        // Low to high: a label's neighbour before it lies below it.
        [&](const Box& below, const Box& above) { return above.bottom + gap <= below.top; },
        [&](const Box&) { return true; });
}

// How far left of the frame the widest label reaches.
double widest_reach(const std::vector<AxisTick>& ticks, double frame_left) {
    double reach = 0;
    for (const AxisTick& tick : ticks) {
        if (tick.label) {
            reach = std::max(reach, frame_left - tick.label->ink.left);
        }
    }
    return reach;
}

}  // namespace

Box PlotLayout::frame_box() const noexcept {
    return {frame_left - 1.0, frame_top - 1.0, frame_left + frame_width + 1.0,
            frame_top + frame_height + 1.0};
}

Box PlotLayout::colour_bar_box() const noexcept {
    return {std::round(colour_bar_left) - 1.0, frame_top - 1.0,
            std::round(colour_bar_left) + std::round(colour_bar_width) + 1.0,
            frame_top + frame_height + 1.0};
}

PlotLayout lay_out_plot(PlotSize size, Interval horizontal, Interval vertical,
                        const std::string& horizontal_name, const std::string& vertical_name,
                        const TextMeasure& measure) {
    PlotLayout layout{};
    layout.size = size;
    const double k = std::max(kSmallestScale,
                              std::min(size.width / kDefaultWidth, size.height / kDefaultHeight));
    layout.scale = k;
    layout.frame_top = static_cast<int>(std::lround(kTopMargin * k));
    layout.frame_height =
        size.height - layout.frame_top - static_cast<int>(std::lround(kBottomMargin * k));
    layout.tick_length = kTickLength * k;
    const int right_end = size.width - static_cast<int>(std::lround(kRightMargin * k));
    layout.colour_bar_left = right_end + kBarGap * k;
    layout.colour_bar_width = kBarWidth * k;

    const TextPlacer labels(measure, kLabelFont * k);
    const double edge_room = kEdgeRoom * k;
    const double bottom = layout.frame_top + layout.frame_height;
    layout.vertical_name = labels.place(TextRole::vertical_name, vertical_name, 18 * k,
                                        (layout.frame_top + bottom) / 2 + 5 * k, Anchor::start);
    // The vertical axis's labels end left of the frame and start right of its name.
    const double labels_from = std::max(edge_room, layout.vertical_name.ink.right + kTextGap * k);
    const int default_left = static_cast<int>(std::lround(kLeftMargin * k));
    const int rightmost_left =
        std::max(default_left, right_end - static_cast<int>(kNarrowestFrame * size.width));
    int left = default_left;
    set_frame(layout, left, right_end, horizontal, vertical);
    layout.vertical_ticks = vertical_ticks(layout, labels);
    // The frame moves right for a wider label, which can change the window
    // and so the ticks: again until they fit, the frame only moving right.
    for (;;) {
        const double needed = labels_from + widest_reach(layout.vertical_ticks, left);
        if (needed <= left || left == rightmost_left) {
            break;
        }
        left = std::min(rightmost_left, static_cast<int>(std::ceil(needed)));
        set_frame(layout, left, right_end, horizontal, vertical);
        layout.vertical_ticks = vertical_ticks(layout, labels);
    }
    // Only a frame that could move no further leaves a label too wide.
    const double labels_end = left - (kTickLength + 5) * k;
    for (AxisTick& tick : layout.vertical_ticks) {
        if (tick.label) {
            const PlacedText& label = *tick.label;
            tick.label = labels.fitted(
                label.text,
                [&](std::string text) {
                    return labels.place(TextRole::vertical_tick_label, std::move(text), labels_end,
                                        label.baseline, Anchor::end);
                },
                [&](const Box& ink) { return ink.left >= labels_from; });
        }
    }
    layout.horizontal_ticks = horizontal_ticks(layout, labels, edge_room);
    layout.horizontal_name =
        labels.place(TextRole::horizontal_name, horizontal_name,
                     (left + (left + layout.frame_width)) / 2.0, bottom + 56 * k, Anchor::middle);
    return layout;
}

PictureTexts lay_out_texts(const PlotLayout& layout, const PlotLabels& labels,
                           const TextMeasure& measure) {
    const double k = layout.scale;
    const double right_room = layout.size.width - kEdgeRoom * k;
    const double gap = kTextGap * k;
    const TextPlacer title_font(measure, kTitleFont * k);
    const TextPlacer label_font(measure, kLabelFont * k);
    const double top = layout.frame_top;
    const double height = layout.frame_height;
    double title_baseline = 34 * k;
    const auto place_title = [&](std::string text) {
        return title_font.place(TextRole::title, std::move(text), layout.frame_left, title_baseline,
                                Anchor::start);
    };
    const auto title_to_edge = [&] {
        return title_font.fitted(labels.title, place_title,
                                 [&](const Box& ink) { return ink.right <= right_room; });
    };
    const auto place_bar_name = [&](std::string text, double x) {
        return label_font.place(TextRole::colour_bar_name, std::move(text), x, top - 12 * k,
                                Anchor::start);
    };

    PictureTexts texts;
    texts.title = title_to_edge();
    if (!labels.colour_bar) {
        return texts;
    }
    const ColourBar& bar = *labels.colour_bar;
    // The bar's name starts above the bar. Where the title's ink and the
    // name's come within a pixel up and down they share a line; a title
    // that reaches over the name then rises just clear of it (a pixel or
    // two: its descenders against the name's ascenders, with the top margin
    // far above).
    const PlacedText name_above_bar = place_bar_name(bar.name, layout.colour_bar_left);
    const auto share_line = [&](const std::optional<PlacedText>& title) {
        return title && title->ink.top < name_above_bar.ink.bottom + kLineClearance &&
               name_above_bar.ink.top < title->ink.bottom + kLineClearance;
    };
    if (share_line(texts.title) && texts.title->ink.right + gap > name_above_bar.ink.left) {
        title_baseline -= texts.title->ink.bottom + kLineClearance - name_above_bar.ink.top;
        texts.title = title_to_edge();
    }
    // A name too long for the room right of the bar reaches back over the
    // frame's right half, as far as the title leaves room, and ends at the edge.
    texts.colour_bar_name = name_above_bar;
    if (name_above_bar.ink.right > right_room) {
        double name_from = layout.frame_left + layout.frame_width / 2.0;
        if (share_line(texts.title)) {
            name_from = std::max(name_from, texts.title->ink.right + gap);
        }
        name_from = std::min(name_from, name_above_bar.ink.left);
        texts.colour_bar_name = label_font.fitted(
            bar.name,
            [&](std::string text) {
                const TextExtents extents = measure.measure(text, kLabelFont * k);
                return place_bar_name(std::move(text),
                                      right_room - extents.x_bearing - extents.width);
            },
            [&](const Box& ink) { return ink.left >= name_from; });
    }

    const double values_at = layout.colour_bar_left + layout.colour_bar_width + 8 * k;
    if (!bar.range || bar.range->extent() == 0) {
        texts.colour_bar_value = label_font.fitted(
            bar.range ? value_label(bar.range->low) : "no finite value",
            [&](std::string shown) {
                return label_font.place(TextRole::colour_bar_value, std::move(shown), values_at,
                                        top + height / 2 + 5 * k, Anchor::start);
            },
            [&](const Box& ink) { return ink.right <= right_room; });
        return texts;
    }
    // Each label beside its mark, as the vertical axis's are, between the
    // picture's top and bottom edges and clear of the texts above the bar.
    const Interval range = *bar.range;
    const double edge_room = kEdgeRoom * k;
    const auto clear_above = [&](const Box& ink) {
        for (const std::optional<PlacedText>* text : {&texts.title, &texts.colour_bar_name}) {
            if (*text && (*text)->ink.overlaps(ink)) {
                return false;
            }
        }
        return true;
    };
    texts.colour_bar_ticks = choose_ticks(
        range, kColourBarTicks, colour_bar_labels,
        [&](double value, std::string label) {
            const double y = std::round(top + (range.high - value) / range.extent() * height) - 0.5;
            return AxisTick{y, label_font.place(TextRole::colour_bar_value, std::move(label),
                                                values_at, y + 5 * k, Anchor::start)};
        },
        [&](const Box& below, const Box& above) { return above.bottom + gap <= below.top; },
        [&](const Box& ink) {
            return ink.right <= right_room && ink.top >= edge_room &&
                   ink.bottom <= layout.size.height - edge_room && clear_above(ink);
        });
    return texts;
}

std::vector<PlacedText> every_text(const PlotLayout& layout, const PictureTexts& texts) {
    std::vector<PlacedText> all;
    const auto add = [&all](const std::optional<PlacedText>& text) {
        if (text) {
            all.push_back(*text);
        }
    };
    add(texts.title);
    for (const AxisTick& tick : layout.horizontal_ticks) {
        add(tick.label);
    }
    all.push_back(layout.horizontal_name);
    for (const AxisTick& tick : layout.vertical_ticks) {
        add(tick.label);
    }
    all.push_back(layout.vertical_name);
    add(texts.colour_bar_name);
    for (const AxisTick& tick : texts.colour_bar_ticks) {
        add(tick.label);
    }
    add(texts.colour_bar_value);
    return all;
}

}  // namespace zuravavere::dump
