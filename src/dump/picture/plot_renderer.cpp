#include "dump/picture/plot_renderer.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "dump/file/dump_failure.h"
#include "dump/file/output_file.h"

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
constexpr const char* kFontFamily = "DejaVu Sans";

// Where cairo's output goes: the file, under a temporary name until whole.
// A failure inside cairo's callback is kept and rethrown once cairo returns.
struct FileSink {
    explicit FileSink(const std::string& name) : file(name) {}

    static cairo_status_t write(void* closure, const unsigned char* data,
                                unsigned int length) noexcept {
        auto* sink = static_cast<FileSink*>(closure);
        try {
            sink->file.write_at(sink->offset, reinterpret_cast<const char*>(data), length);
            sink->offset += length;
            return CAIRO_STATUS_SUCCESS;
        } catch (...) {
            sink->failure = std::current_exception();
            return CAIRO_STATUS_WRITE_ERROR;
        }
    }

    OutputFile file;
    std::int64_t offset = 0;
    std::exception_ptr failure;
};

class Surface {
  public:
    explicit Surface(cairo_surface_t* surface) : surface_(surface) {}
    ~Surface() { cairo_surface_destroy(surface_); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    cairo_surface_t* get() const noexcept { return surface_; }

  private:
    cairo_surface_t* surface_;
};

class Context {
  public:
    explicit Context(cairo_surface_t* surface) : context_(cairo_create(surface)) {}
    ~Context() { cairo_destroy(context_); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    cairo_t* get() const noexcept { return context_; }

  private:
    cairo_t* context_;
};

void check(const std::string& file_name, cairo_status_t status, const FileSink& sink) {
    if (sink.failure) {
        std::rethrow_exception(sink.failure);
    }
    if (status == CAIRO_STATUS_NO_MEMORY) {
        throw std::bad_alloc();
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        dump_failure(file_name + ": cannot draw the picture: " + cairo_status_to_string(status));
    }
}

enum class Align { start, middle, end };

// TEXT with its baseline at BASELINE and its start, middle or end at ACROSS.
void show_text(cairo_t* cr, const std::string& text, double across, double baseline, Align align) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    const double shift = align == Align::start    ? 0
                         : align == Align::middle ? extents.x_advance / 2
                                                  : extents.x_advance;
    cairo_move_to(cr, across - shift, baseline);
    cairo_show_text(cr, text.c_str());
}

void set_pixel_colour(cairo_t* cr, Pixel pixel) {
    cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0,
                         (pixel & 0xFF) / 255.0);
}

void draw_axes(cairo_t* cr, const PlotLayout& layout, const PlotWindow& window,
               const PlotLabels& labels) {
    const double k = layout.scale;
    const double left = layout.frame_left;
    const double top = layout.frame_top;
    const double right = left + layout.frame_width;
    const double bottom = top + layout.frame_height;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    // Half a pixel out, so that the 1-pixel lines fill whole pixels just
    // outside the particles' image.
    cairo_rectangle(cr, left - 0.5, top - 0.5, layout.frame_width + 1, layout.frame_height + 1);
    cairo_stroke(cr);

    cairo_set_font_size(cr, kLabelFont * k);
    const std::vector<double> across = axis_ticks(window.horizontal, kTicksPerAxis);
    const double across_step = across.size() > 1 ? across[1] - across[0] : 1;
    for (double tick : across) {
        const double x =
            std::round(left + (tick - window.horizontal.low) * window.pixels_per_unit) + 0.5;
        cairo_move_to(cr, x, bottom + 0.5);
        cairo_line_to(cr, x, bottom + 0.5 + kTickLength * k);
        cairo_stroke(cr);
        show_text(cr, tick_label(tick, across_step), x, bottom + (kTickLength + 18) * k,
                  Align::middle);
    }
    show_text(cr, labels.horizontal_name, (left + right) / 2, bottom + 56 * k, Align::middle);

    const std::vector<double> down = axis_ticks(window.vertical, kTicksPerAxis);
    const double down_step = down.size() > 1 ? down[1] - down[0] : 1;
    for (double tick : down) {
        const double y =
            std::round(top + (window.vertical.high - tick) * window.pixels_per_unit) - 0.5;
        cairo_move_to(cr, left - 0.5, y);
        cairo_line_to(cr, left - 0.5 - kTickLength * k, y);
        cairo_stroke(cr);
        show_text(cr, tick_label(tick, down_step), left - (kTickLength + 5) * k, y + 5 * k,
                  Align::end);
    }
    show_text(cr, labels.vertical_name, 18 * k, (top + bottom) / 2 + 5 * k, Align::start);
}

void draw_colour_bar(cairo_t* cr, const PlotLayout& layout, const ColourBar& bar) {
    const double k = layout.scale;
    const double left = layout.frame_left + layout.frame_width + kBarGap * k;
    const double width = kBarWidth * k;
    const double top = layout.frame_top;
    const double height = layout.frame_height;
    const bool single = !bar.range || bar.range->extent() == 0;

    // Without antialiasing the bands meet without seams.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (single) {
        set_pixel_colour(cr, viridis_pixel(kMiddleEntry));
        cairo_rectangle(cr, left, top, width, height);
        cairo_fill(cr);
    } else {
        const double band = height / static_cast<double>(kViridisEntries);
        for (std::size_t entry = 0; entry < kViridisEntries; ++entry) {
            set_pixel_colour(cr, viridis_pixel(entry));
            const double band_top = top + height - static_cast<double>(entry + 1) * band;
            cairo_rectangle(cr, left, std::floor(band_top), width,
                            std::ceil(band_top + band) - std::floor(band_top));
            cairo_fill(cr);
        }
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, std::round(left) - 0.5, top - 0.5, std::round(width) + 1, height + 1);
    cairo_stroke(cr);

    cairo_set_font_size(cr, kLabelFont * k);
    show_text(cr, bar.name, left, top - 12 * k, Align::start);
    const double labels_at = left + width + 8 * k;
    if (!bar.range) {
        show_text(cr, "no finite value", labels_at, top + height / 2 + 5 * k, Align::start);
    } else if (single) {
        show_text(cr, value_label(bar.range->low), labels_at, top + height / 2 + 5 * k,
                  Align::start);
    } else {
        show_text(cr, value_label(bar.range->high), labels_at, top + 10 * k, Align::start);
        show_text(cr, value_label(bar.range->low), labels_at, top + height, Align::start);
    }
}

void draw_picture(cairo_t* cr, const PlotLayout& layout, const PlotWindow& window,
                  const PlotLabels& labels, DotRaster& dots) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, kTitleFont * layout.scale);
    show_text(cr, labels.title, layout.frame_left, 34 * layout.scale, Align::start);
    draw_axes(cr, layout, window, labels);
    if (labels.colour_bar) {
        draw_colour_bar(cr, layout, *labels.colour_bar);
    }
    // Pixel for pixel: no smoothing when a viewer scales the image.
    cairo_set_source_surface(cr, dots.surface(), layout.frame_left, layout.frame_top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
}

}  // namespace

PlotLayout::PlotLayout(PlotSize picture_size)
    : size(picture_size),
      scale(std::max(kSmallestScale, std::min(picture_size.width / kDefaultWidth,
                                              picture_size.height / kDefaultHeight))),
      frame_left(static_cast<int>(std::lround(kLeftMargin * scale))),
      frame_top(static_cast<int>(std::lround(kTopMargin * scale))),
      frame_width(picture_size.width - frame_left -
                  static_cast<int>(std::lround(kRightMargin * scale))),
      frame_height(picture_size.height - frame_top -
                   static_cast<int>(std::lround(kBottomMargin * scale))),
      dot_side(static_cast<int>(std::lround(2 * scale))) {}

void write_plot(const std::string& file_name, PlotFormat format, const PlotLayout& layout,
                const PlotWindow& window, const PlotLabels& labels, DotRaster& dots) {
    FileSink sink(file_name);
    const double width = layout.size.width;
    const double height = layout.size.height;
    if (format == PlotFormat::png) {
        const Surface surface(
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.size.width, layout.size.height));
        check(file_name, cairo_surface_status(surface.get()), sink);
        {
            const Context context(surface.get());
            draw_picture(context.get(), layout, window, labels, dots);
            check(file_name, cairo_status(context.get()), sink);
        }
        check(file_name, cairo_surface_write_to_png_stream(surface.get(), &FileSink::write, &sink),
              sink);
    } else {
        const Surface surface(
            format == PlotFormat::svg
                ? cairo_svg_surface_create_for_stream(&FileSink::write, &sink, width, height)
                : cairo_pdf_surface_create_for_stream(&FileSink::write, &sink, width, height));
        check(file_name, cairo_surface_status(surface.get()), sink);
        if (format == PlotFormat::pdf) {
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                           labels.title.c_str());
        }
        {
            const Context context(surface.get());
            draw_picture(context.get(), layout, window, labels, dots);
            check(file_name, cairo_status(context.get()), sink);
        }
        cairo_surface_finish(surface.get());
        check(file_name, cairo_surface_status(surface.get()), sink);
    }
    sink.file.commit();
}

DrawingLibraryScope::~DrawingLibraryScope() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace zuravavere::dump
