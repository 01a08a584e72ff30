/*
 * Paints a picture whose positions are already decided and writes it as PNG, SVG or PDF.
 * write_plot opens the output through a FileSink, wraps cairo's surface and context in owning
 * classes and lets draw_picture paint from the background up to the particles' image. No text is
 * measured here: places and sizes come from PlotLayout and PictureTexts. Failures from cairo and
 * from the file meet in check, and the output is committed only after the last check has passed.
 */
#include "dump/picture/plot_renderer.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <exception>
#include <optional>

#include "dump/file/dump_failure.h"
#include "dump/file/output_file.h"

namespace zuravavere::dump {

namespace {

// Where cairo's output goes: the file, under a temporary name until whole.
// A failure inside cairo's callback is kept and rethrown once cairo returns.
struct FileSink {
    explicit FileSink(const std::string& name) : file(name) {}

    // Cairo is C code that an exception must not cross, and noexcept would end the program if one
    // got out. The error status tells cairo that the write failed.
    static cairo_status_t write(void* closure, const unsigned char* data,
                                unsigned int length) noexcept {
        auto* sink = static_cast<FileSink*>(closure);
        try {
            // Cairo hands over consecutive pieces without saying where they belong, so the offset
            // is counted here, after each successful write. Pieces of 4096 and 100 bytes go to 0
            // and 4096 and leave the offset at 4196.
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

// Sole owner of a cairo surface; a copy would destroy it twice. Cairo returns an error surface
// rather than null, so construction succeeds even then and the caller must check the status.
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

// Sole owner of a drawing context, which holds its own reference to the surface while it lives.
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

// Turns a cairo status into an exception. The sink's kept failure goes first because it names the
// real cause, where cairo knows only that a write failed.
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

// Red, green and blue sit in the low three bytes, red highest; higher bits are ignored. 0xFF8000
// becomes 1.0, 0.502 and 0.
void set_pixel_colour(cairo_t* cr, Pixel pixel) {
    cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0,
                         (pixel & 0xFF) / 255.0);
}

// Sets only the size and the place; the font face and colour are whatever the context holds at the
// call.
void show(cairo_t* cr, const PlacedText& text) {
    cairo_set_font_size(cr, text.font_size);
    cairo_move_to(cr, text.x, text.baseline);
    cairo_show_text(cr, text.text.c_str());
}

void show(cairo_t* cr, const std::optional<PlacedText>& text) {
    if (text) {
        show(cr, *text);
    }
}

// The frame, and each tick's mark followed by its label, then the axes' names.
void draw_axes(cairo_t* cr, const PlotLayout& layout) {
    const double left = layout.frame_left;
    const double top = layout.frame_top;
    const double bottom = top + layout.frame_height;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    // Half a pixel out, so that the 1-pixel lines fill whole pixels just
    // outside the particles' image.
    cairo_rectangle(cr, left - 0.5, top - 0.5, layout.frame_width + 1, layout.frame_height + 1);
    cairo_stroke(cr);
    for (const AxisTick& tick : layout.horizontal_ticks) {
        cairo_move_to(cr, tick.at, bottom + 0.5);
        cairo_line_to(cr, tick.at, bottom + 0.5 + layout.tick_length);
        cairo_stroke(cr);
        show(cr, tick.label);
    }
    show(cr, layout.horizontal_name);
    for (const AxisTick& tick : layout.vertical_ticks) {
        cairo_move_to(cr, left - 0.5, tick.at);
        cairo_line_to(cr, left - 0.5 - layout.tick_length, tick.at);
        cairo_stroke(cr);
        show(cr, tick.label);
    }
    show(cr, layout.vertical_name);
}

void draw_colour_bar(cairo_t* cr, const PlotLayout& layout, const ColourBar& bar,
                     const PictureTexts& texts) {
    const double left = layout.colour_bar_left;
    const double width = layout.colour_bar_width;
    const double top = layout.frame_top;
    const double height = layout.frame_height;
    // A missing range and a range of one value both leave nothing to grade, so the bar gets one
    // colour.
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
            // Bands are counted from the bottom, and each is widened to whole pixel rows. With 4
            // entries over a height of 10 from row 0, a band is 2.5: entry 0 covers rows 7 to 9,
            // entry 1 rows 5 to 7, painting over the shared row 7.
            const double band_top = top + height - static_cast<double>(entry + 1) * band;
            cairo_rectangle(cr, left, std::floor(band_top), width,
                            std::ceil(band_top + band) - std::floor(band_top));
            cairo_fill(cr);
        }
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    // The bar's edges may be fractional, so they are rounded to keep the outline on whole pixels.
    // A left of 700.4 and a width of 17.6 put its lines at 699.5 and 718.5, and the tick marks
    // start from that same 718.5.
    cairo_rectangle(cr, std::round(left) - 0.5, top - 0.5, std::round(width) + 1, height + 1);
    cairo_stroke(cr);
    show(cr, texts.colour_bar_name);
    // The marks reach out of the bar's right outline towards their labels.
    const double marks_from = std::round(left) + std::round(width) + 0.5;
    for (const AxisTick& tick : texts.colour_bar_ticks) {
        cairo_move_to(cr, marks_from, tick.at);
        cairo_line_to(cr, marks_from + layout.tick_length * 2 / 3, tick.at);
        cairo_stroke(cr);
        show(cr, tick.label);
    }
    show(cr, texts.colour_bar_value);
}

void draw_picture(cairo_t* cr, const PlotLayout& layout, const PlotLabels& labels,
                  const PictureTexts& texts, DotRaster& dots) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The face stays selected for the whole picture, so this must precede the first text.
    cairo_select_font_face(cr, kPictureFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0, 0, 0);
    show(cr, texts.title);
    draw_axes(cr, layout);
    if (labels.colour_bar) {
        draw_colour_bar(cr, layout, *labels.colour_bar, texts);
    }
    // Pixel for pixel: no smoothing when a viewer scales the image.
    cairo_set_source_surface(cr, dots.surface(), layout.frame_left, layout.frame_top);
    // The filter belongs to the source pattern, so it can be set only once the image is the
    // source. Outside the image that pattern is transparent, so the paint touches nothing beyond
    // it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
}

}  // namespace

void write_plot(const std::string& file_name, PlotFormat format, const PlotLayout& layout,
                const PlotLabels& labels, const PictureTexts& texts, DotRaster& dots) {
    // Declared before the surfaces so that it outlives them: destroying a stream surface can still
    // call write, even while an exception unwinds.
    FileSink sink(file_name);
    const double width = layout.size.width;
    const double height = layout.size.height;
    if (format == PlotFormat::png) {
        const Surface surface(
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.size.width, layout.size.height));
        check(file_name, cairo_surface_status(surface.get()), sink);
        {
            const Context context(surface.get());
            draw_picture(context.get(), layout, labels, texts, dots);
            // A cairo context keeps its first error and ignores later drawing, so one check after
            // all of it is enough.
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
            draw_picture(context.get(), layout, labels, texts, dots);
            check(file_name, cairo_status(context.get()), sink);
        }
        // Finishing writes out the rest of the document. Left to the destructor, that would happen
        // after the status check.
        cairo_surface_finish(surface.get());
        check(file_name, cairo_surface_status(surface.get()), sink);
    }
    sink.file.commit();
}

}  // namespace zuravavere::dump
