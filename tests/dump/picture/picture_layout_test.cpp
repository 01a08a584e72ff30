/*
 * Lays out plots of chosen sizes, point clouds and labels, and checks where the texts, ticks,
 * frame and colour bar land. A Case goes through lay_out(), which measures text for one output
 * format, places the frame and axes with lay_out_plot(), then places the title and colour bar
 * texts with lay_out_texts(). Some tests run the whole table of cases for general rules such as no
 * overlap; others pick a case by name and check exact positions or shortened texts. Rows grow
 * downwards, so a higher value has a smaller row.
 */
#include "dump/picture/picture_layout.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dump/picture/drawing_library_scope.h"
#include "dump/picture/text_measure.h"
#include "dump/plot/plot_scale.h"
#include "format/particle_format.h"

namespace zuravavere::dump {
namespace {

// The ellipsis character in UTF-8. It takes three bytes, which is why the tests below cut three
// from the end of a shortened text.
constexpr const char* kEllipsis = "\xE2\x80\xA6";
constexpr float kLargestFloat = 3.4028235e38f;

// The intervals the dump gathers from particles at these (x, y).
struct Cloud {
    Interval horizontal;
    Interval vertical;
};

// Goes through PlotRanges rather than filling the intervals by hand, so the clouds get the same
// treatment as particle data. Each point becomes a record of four float words, sixteen bytes, with
// x in word 1 and y in word 2, the columns asked for below. The words must be stored in the byte
// order that add() is told.
Cloud cloud_of(const std::vector<std::pair<float, float>>& points) {
    std::vector<char> bytes;
    for (const auto& [x, y] : points) {
        for (float word : {0.0f, x, y, 0.0f}) {
            char stored[4];
            format::store_word(stored, std::bit_cast<std::uint32_t>(word),
                               format::ByteOrder::plain);
            bytes.insert(bytes.end(), stored, stored + 4);
        }
    }
    PlotRanges ranges({1, 2, std::nullopt}, format::record_size(0));
    ranges.add({bytes.data(), static_cast<std::int64_t>(points.size())}, format::ByteOrder::plain);
    return {ranges.horizontal(), ranges.vertical()};
}

// The spiral of 200 particles the pictures below show, about -5 to 5 both ways.
const Cloud kSpiral = cloud_of({{-4.9f, -0.1f}, {4.7f, 1.8f}, {-0.8f, -4.9f}, {-0.9f, 4.8f}});

// The name in `what` serves both as a trace in failures and as the key for case_of(), which
// returns the first match, so names must stay distinct.
struct Case {
    const char* what;
    PlotSize size;
    Cloud cloud;
    PlotLabels labels;
};

// The tail is the same for every spiral case, so only the file name changes the title's length.
std::string spiral_title(const char* file) {
    return std::string(file) + "   step 300   TIME 0.003000001   200 particles";
}

// The table is built on the first call, which comes from a running test, after kSpiral has been
// set up. It then lives until the program ends, so references into it stay good.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"a long colour variable name",
         {1200, 900},
         kSpiral,
         {spiral_title("surface__bin.ztp"),
          ColourBar{"surface_temperature_k", Interval{250, 349.5}}}},
        {"a longer colour variable name",
         {1200, 900},
         kSpiral,
         {spiral_title("pressure__bin.ztp"),
          ColourBar{"static_pressure_relative_to_outlet", Interval{-50, 49.5}}}},
        {"the title at the smallest size",
         {400, 400},
         kSpiral,
         {spiral_title("run__bin.ztp"), ColourBar{"u", Interval{250, 349.5}}}},
        {"both long at the smallest size",
         {400, 400},
         kSpiral,
         {spiral_title("pressure__bin.ztp"),
          ColourBar{"static_pressure_relative_to_outlet", Interval{-50, 49.5}}}},
        {"one particle at the largest float",
         {1200, 900},
         cloud_of({{kLargestFloat, kLargestFloat}}),
         {"huge__bin.ztp   step 1   TIME 1   1 particle", ColourBar{"u", Interval{2, 2}}}},
        {"one particle at the largest float, smallest size",
         {400, 400},
         cloud_of({{kLargestFloat, kLargestFloat}}),
         {"huge__bin.ztp   step 1   TIME 1   1 particle", ColourBar{"u", Interval{2, 2}}}},
        {"one particle at the lowest float, smallest size",
         {400, 400},
         cloud_of({{-kLargestFloat, -kLargestFloat}}),
         {"low__bin.ztp   step 1   TIME 1   1 particle",
          ColourBar{"u", Interval{-kLargestFloat, kLargestFloat}}}},
        {"close ticks of small values, wide and low",
         {16000, 400},
         cloud_of({{1e-6f, 2e-6f}, {1.000004e-6f, 2.000001e-6f}}),
         {"tiny__bin.ztp   step 1   TIME 1   2 particles", std::nullopt}},
        {"tall and narrow, no finite value",
         {400, 16000},
         kSpiral,
         {std::string(300, 'n') + "__bin.ztp   step 1   TIME nan   0 particles",
          ColourBar{std::string(200, 'v'), std::nullopt}}},
    };
    return all;
}

// Comparing with a string_view compares characters, not pointers. A name that is not in the table
// throws, which fails the test that asked for it instead of letting it check some other case.
const Case& case_of(std::string_view what) {
    for (const Case& c : cases()) {
        if (c.what == what) {
            return c;
        }
    }
    throw std::logic_error("no case " + std::string(what));
}

std::string role_name(TextRole role) {
    switch (role) {
        case TextRole::title:
            return "title";
        case TextRole::horizontal_tick_label:
            return "horizontal tick label";
        case TextRole::horizontal_name:
            return "horizontal name";
        case TextRole::vertical_tick_label:
            return "vertical tick label";
        case TextRole::vertical_name:
            return "vertical name";
        case TextRole::colour_bar_name:
            return "colour bar name";
        case TextRole::colour_bar_value:
            return "colour bar value";
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can warn when a role is added without a name here.
    return "?";
}

// Used in failure messages; the ink box is written as left, top, right, bottom.
std::string described(const PlacedText& text) {
    return role_name(text.role) + " \"" + text.text + "\" at [" + std::to_string(text.ink.left) +
           ", " + std::to_string(text.ink.top) + ", " + std::to_string(text.ink.right) + ", " +
           std::to_string(text.ink.bottom) + "]";
}

// A tick may have no label, so the result can be shorter than TICKS. The order is kept, which lets
// the tests compare neighbouring labels.
std::vector<PlacedText> labels_of(const std::vector<AxisTick>& ticks) {
    std::vector<PlacedText> labels;
    for (const AxisTick& tick : ticks) {
        if (tick.label) {
            labels.push_back(*tick.label);
        }
    }
    return labels;
}

struct LaidOut {
    PlotLayout layout;
    PictureTexts texts;
    std::vector<PlacedText> all;
};

// The order matters: lay_out_texts() needs the finished layout, and both steps use one measure so
// that their text sizes agree. The axes are named "x" and "y" in every case.
LaidOut lay_out(const Case& c, PlotFormat format) {
    const TextMeasure measure(format);
    PlotLayout layout =
        lay_out_plot(c.size, c.cloud.horizontal, c.cloud.vertical, "x", "y", measure);
    PictureTexts texts = lay_out_texts(layout, c.labels, measure);
    // Gathered before the return, which moves from both the layout and the texts.
    std::vector<PlacedText> all = every_text(layout, texts);
    return {std::move(layout), std::move(texts), std::move(all)};
}

// Measuring loads fonts through cairo and fontconfig, whose caches go when
// each test ends.
class PictureLayout : public testing::Test {
  private:
    // GoogleTest makes a new fixture for each test and destroys it after the body, so the measures
    // and layouts local to a test are gone before this scope ends.
    DrawingLibraryScope drawing_;
};

// Runs every case in all three formats, since the text is measured for each format and a layout
// that fits in one need not fit in another.
TEST_F(PictureLayout, EveryTextLiesInsideThePictureClearOfTheFrameTheBarAndEveryOtherText) {
    for (PlotFormat format : {PlotFormat::png, PlotFormat::svg, PlotFormat::pdf}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.what) + ", format " +
                         std::to_string(static_cast<int>(format)));
            const LaidOut laid = lay_out(c, format);
            // The picture's box starts at 0, 0, and ink may touch its edges but not pass them.
            const Box picture{0, 0, static_cast<double>(c.size.width),
                              static_cast<double>(c.size.height)};
            const Box frame = laid.layout.frame_box();
            const Box bar = laid.layout.colour_bar_box();
            // The title, both axes' names and at least one label on each axis.
            ASSERT_GE(laid.all.size(), 5u);
            EXPECT_TRUE(laid.texts.title);
            EXPECT_FALSE(labels_of(laid.layout.horizontal_ticks).empty());
            EXPECT_FALSE(labels_of(laid.layout.vertical_ticks).empty());
            EXPECT_EQ(laid.texts.colour_bar_name.has_value(), c.labels.colour_bar.has_value());
            for (std::size_t i = 0; i < laid.all.size(); ++i) {
                const PlacedText& text = laid.all[i];
                SCOPED_TRACE(described(text));
                EXPECT_FALSE(text.text.empty());
                EXPECT_GT(text.ink.right, text.ink.left);
                EXPECT_GT(text.ink.bottom, text.ink.top);
                EXPECT_GE(text.ink.left, picture.left);
                EXPECT_GE(text.ink.top, picture.top);
                EXPECT_LE(text.ink.right, picture.right);
                EXPECT_LE(text.ink.bottom, picture.bottom);
                EXPECT_FALSE(text.ink.overlaps(frame));
                // lay_out_plot() is not told about the labels, so the layout gives a bar box even
                // for a case without a colour bar. Texts are kept off it only when there is a bar
                // to draw.
                if (c.labels.colour_bar) {
                    EXPECT_FALSE(text.ink.overlaps(bar));
                }
                // Starting at i + 1 compares each pair once and keeps a text from being compared
                // with itself.
                for (std::size_t j = i + 1; j < laid.all.size(); ++j) {
                    EXPECT_FALSE(text.ink.overlaps(laid.all[j].ink)) << described(laid.all[j]);
                }
            }
        }
    }
}

// The hard case is the tiny one, whose x runs from 1e-6 to about 1.000004e-6: labels rounded to a
// few digits would all read the same. Shortening a label would also hide the digits that differ,
// so neither form of ellipsis may appear.
TEST_F(PictureLayout, TickLabelsStayWholeAndTellTheirTicksApart) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const LaidOut laid = lay_out(c, PlotFormat::png);
        for (const std::vector<AxisTick>* ticks :
             {&laid.layout.horizontal_ticks, &laid.layout.vertical_ticks}) {
            const std::vector<PlacedText> labels = labels_of(*ticks);
            for (std::size_t i = 0; i < labels.size(); ++i) {
                EXPECT_EQ(labels[i].text.find(kEllipsis), std::string::npos) << labels[i].text;
                EXPECT_EQ(labels[i].text.find("..."), std::string::npos) << labels[i].text;
                // Neighbours are enough to compare, as the labels follow the order of the ticks
                // along the axis.
                if (i > 0) {
                    EXPECT_NE(labels[i].text, labels[i - 1].text);
                }
            }
        }
    }
}

// Wherever a range has extent, the bar has at least three marks at round
// values, bottom to top in the bar's rows, each labelled apart from its
// neighbours beside the bar; a range of one value or none has one text.
TEST_F(PictureLayout, ColourBarTicksSitBesideTheBarAtTheirValues) {
    for (PlotFormat format : {PlotFormat::png, PlotFormat::pdf}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.what);
            if (!c.labels.colour_bar) {
                continue;
            }
            const LaidOut laid = lay_out(c, format);
            const std::optional<Interval>& range = c.labels.colour_bar->range;
            // The missing range is tested first, as extent() cannot be asked of it. An extent of
            // 0, as for 2 to 2, must also stop here, because the row check below divides by the
            // extent.
            if (!range || range->extent() == 0) {
                EXPECT_TRUE(laid.texts.colour_bar_ticks.empty());
                EXPECT_TRUE(laid.texts.colour_bar_value);
                continue;
            }
            EXPECT_FALSE(laid.texts.colour_bar_value);
            const std::vector<AxisTick>& ticks = laid.texts.colour_bar_ticks;
            // Fatal, unlike the upper limit after it: with too few ticks the checks that follow
            // would prove little.
            ASSERT_GE(ticks.size(), 3u);
            EXPECT_LE(ticks.size(), 8u);
            const Box bar = laid.layout.colour_bar_box();
            // The bar is taken to span the same rows as the frame, so values are mapped to rows
            // with the frame's top and height.
            const double top = laid.layout.frame_top;
            const double height = laid.layout.frame_height;
            std::vector<std::string> shown;
            for (std::size_t i = 0; i < ticks.size(); ++i) {
                const AxisTick& tick = ticks[i];
                EXPECT_GE(tick.at, bar.top);
                EXPECT_LE(tick.at, bar.bottom);
                if (i > 0) {
                    EXPECT_LT(tick.at, ticks[i - 1].at);
                }
                ASSERT_TRUE(tick.label);
                // The value is read back from the label's text, so the check ties what a reader
                // sees to where the mark stands.
                const double value = std::strtod(tick.label->text.c_str(), nullptr);
                // The high end maps to the top row. For 250 to 349.5 with top 60 and height 760,
                // the label 300 belongs at 60 + 49.5 / 99.5 * 760, about 438. The tolerance leaves
                // room for rounding the row and the label.
                EXPECT_NEAR(tick.at, top + (range->high - value) / range->extent() * height, 1.5)
                    << tick.label->text;
                EXPECT_GT(tick.label->ink.left, bar.right);
                // The label's ink must lie on both sides of its mark's row; the two checks
                // together say so.
                EXPECT_LT(tick.label->ink.top, tick.at);
                EXPECT_GT(tick.label->ink.bottom, tick.at) << "beside its mark";
                if (!shown.empty()) {
                    EXPECT_NE(tick.label->text, shown.back());
                }
                shown.push_back(tick.label->text);
            }
        }
    }
}

// Where the texts fit, they are the whole texts in the places they always had.
TEST_F(PictureLayout, TextsThatFitAreWholeAndWhereTheyWere) {
    // These exact numbers hold for 1200 x 900 with short tick labels: the frame runs from column
    // 110 to 1000 and from row 60 to 820. A change to the margins has to change them here too.
    const Case& surface = case_of("a long colour variable name");
    const LaidOut laid = lay_out(surface, PlotFormat::png);
    EXPECT_EQ(laid.layout.frame_left, 110);
    EXPECT_EQ(laid.layout.frame_top, 60);
    EXPECT_EQ(laid.layout.frame_width, 890);
    EXPECT_EQ(laid.layout.frame_height, 760);
    ASSERT_TRUE(laid.texts.title);
    EXPECT_EQ(laid.texts.title->text, surface.labels.title);
    EXPECT_EQ(laid.texts.title->x, 110);
    EXPECT_EQ(laid.texts.title->baseline, 34);
    // Six ticks' worth, every one labelled.
    const std::vector<double> values = axis_ticks(laid.layout.window.horizontal, 6);
    // Six is a target and not a count: the window here gives seven ticks, from -6 to 6 in steps of
    // 2. Equal sizes, with the seven labels listed below, show that no tick went unlabelled.
    ASSERT_EQ(laid.layout.horizontal_ticks.size(), values.size());
    std::vector<std::string> across;
    for (const PlacedText& label : labels_of(laid.layout.horizontal_ticks)) {
        across.push_back(label.text);
    }
    EXPECT_EQ(across, (std::vector<std::string>{"-6", "-4", "-2", "0", "2", "4", "6"}));
    // The colour bar's ticks: round values of 250 to 349.5, labelled beside
    // the bar, the highest nearest the top.
    std::vector<std::string> bar_labels;
    // Larger than any row in the picture, so the first tick passes the comparison.
    double previous_row = 1e9;
    for (const AxisTick& tick : laid.texts.colour_bar_ticks) {
        ASSERT_TRUE(tick.label);
        EXPECT_EQ(tick.label->x, 1200 - 200 + 35 + 24 + 8);
        EXPECT_LT(tick.at, previous_row) << "low to high, bottom to top";
        previous_row = tick.at;
        bar_labels.push_back(tick.label->text);
    }
    // Ticks are multiples of 20 inside the range: 260 is the first above 250 and 340 the last
    // below 349.5. The ends of the range get no labels of their own.
    EXPECT_EQ(bar_labels, (std::vector<std::string>{"260", "280", "300", "320", "340"}));
    // 260 sits a tenth of the range up from the bar's bottom.
    EXPECT_NEAR(laid.texts.colour_bar_ticks[0].at, 60 + 760 * (1 - 10 / 99.5), 1);

    // The colour bar's names, too long for the room right of the bar, are
    // whole: they end at the picture's edge, reaching back over the frame.
    for (const char* what : {"a long colour variable name", "a longer colour variable name"}) {
        const Case& c = case_of(what);
        const LaidOut named = lay_out(c, PlotFormat::png);
        ASSERT_TRUE(named.texts.colour_bar_name);
        EXPECT_EQ(named.texts.colour_bar_name->text, c.labels.colour_bar->name);
        // Starting left of the bar is what shows that the name was moved back instead of being
        // cut.
        EXPECT_LT(named.texts.colour_bar_name->x, named.layout.colour_bar_left);
        EXPECT_EQ(named.texts.title->text, c.labels.title);
    }
}

// At the smallest size a title that reaches over the colour bar's name
// would touch it (its descenders, the name's ascenders): it rises clear of
// the name, and the name, whole, reaches back over the frame.
TEST_F(PictureLayout, ATitleOverTheColourBarsNameRisesClearOfIt) {
    const Case& c = case_of("both long at the smallest size");
    const LaidOut laid = lay_out(c, PlotFormat::png);
    // Fatal, because both optionals are dereferenced right after.
    ASSERT_TRUE(laid.texts.title && laid.texts.colour_bar_name);
    const PlacedText& title = *laid.texts.title;
    const PlacedText& name = *laid.texts.colour_bar_name;
    EXPECT_EQ(name.text, c.labels.colour_bar->name);
    // Makes sure the case still tests something: if the two shared no columns, the title would
    // have no need to rise.
    EXPECT_GT(title.ink.right, name.ink.left) << "they share columns";
    // The expected baseline without a rise is 34 * 0.75 = 25.5, three quarters of the one at 1200
    // x 900. The title must end up above that, but by less than 3 pixels, so between 22.5 and
    // 25.5.
    EXPECT_LT(title.baseline, 34 * 0.75);
    EXPECT_GT(title.baseline, 34 * 0.75 - 3) << "by a pixel or two";
    // Asks for a full pixel between the title's lowest ink and the name's highest, not just for
    // boxes that do not overlap.
    EXPECT_LE(title.ink.bottom + 1, name.ink.top);
}

TEST_F(PictureLayout, WhatCannotFitEndsInAnEllipsis) {
    // The title at 400 x 400 keeps its start; a name or title far longer
    // than the picture keeps as much as fits.
    for (const char* what : {"the title at the smallest size", "both long at the smallest size",
                             "tall and narrow, no finite value"}) {
        const Case& c = case_of(what);
        SCOPED_TRACE(c.what);
        const LaidOut laid = lay_out(c, PlotFormat::png);
        ASSERT_TRUE(laid.texts.title);
        const std::string& shown = laid.texts.title->text;
        // More than three bytes means that something stands before the ellipsis. Without this
        // check the subtraction below could wrap round, and back() could be called on an empty
        // string.
        ASSERT_GT(shown.size(), 3u);
        const std::string start = shown.substr(0, shown.size() - 3);
        EXPECT_EQ(shown.substr(start.size()), kEllipsis);
        // Searching backwards from position 0 can match only there, so this tests that the kept
        // part is a prefix of the full title.
        EXPECT_EQ(c.labels.title.rfind(start, 0), 0u) << shown;
        // Blanks before the cut are dropped, so the ellipsis follows a visible character directly.
        EXPECT_NE(start.back(), ' ');
    }
    const LaidOut tall = lay_out(case_of("tall and narrow, no finite value"), PlotFormat::png);
    ASSERT_TRUE(tall.texts.colour_bar_name);
    // The name is 200 times "v". The expected length comes from the result itself, so this checks
    // the form, a run of "v" and then the ellipsis, without fixing how many fit.
    EXPECT_EQ(tall.texts.colour_bar_name->text,
              std::string(tall.texts.colour_bar_name->text.size() - 3, 'v') + kEllipsis);
    // Without a range there is nothing to scale, so one text stands in place of the ticks.
    ASSERT_TRUE(tall.texts.colour_bar_value);
    EXPECT_EQ(tall.texts.colour_bar_value->text, "no finite value");
    EXPECT_TRUE(tall.texts.colour_bar_ticks.empty());
}

// The largest float's ticks: labels too wide for six ticks give way to fewer,
// and the frame moves right to make room for the vertical axis's labels.
TEST_F(PictureLayout, WideTickLabelsTakeFewerTicksAndMoveTheFrame) {
    const LaidOut laid = lay_out(case_of("one particle at the largest float"), PlotFormat::png);
    EXPECT_GT(laid.layout.frame_left, 110);
    // 1000 is 110 + 890, the right end of the usual frame at this size: whatever the left side
    // gains, the width loses.
    EXPECT_EQ(laid.layout.frame_left + laid.layout.frame_width, 1000) << "the right end stays";
    EXPECT_LT(laid.layout.horizontal_ticks.size(), 6u);
    // Fewer ticks must still leave two labels on each axis, since one alone would not show the
    // scale.
    EXPECT_GE(labels_of(laid.layout.horizontal_ticks).size(), 2u);
    EXPECT_GE(labels_of(laid.layout.vertical_ticks).size(), 2u);
    // The particle stays in the middle of the narrower frame.
    const PlotWindow& window = laid.layout.window;
    // The product is the particle's distance in pixels from the frame's left edge, and half the
    // frame's width is the middle. The value is made a double first, as a window around the
    // largest float reaches past what a float can hold.
    EXPECT_NEAR((double{kLargestFloat} - window.horizontal.low) * window.pixels_per_unit,
                laid.layout.frame_width / 2.0, 1);
}

}  // namespace
}  // namespace zuravavere::dump
