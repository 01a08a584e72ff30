#include "dump/picture/text_measure.h"

#include <cairo.h>

#include <new>

namespace zuravavere::dump {

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";
constexpr double kEllipsisCheckSize = 14;

// The font settings a surface of the kind gives its text. An image
// surface's are taken from one, whole: they also round the glyphs'
// positions, which no public call sets, and a scaled font made with fewer
// settings could be the one cairo's cache hands the drawing. SVG and PDF
// surfaces hint neither glyphs nor advances; they are not made here, since
// every surface made takes a number from the ids that SVG output names its
// surfaces and images by.
cairo_font_options_t* surface_font_options(PlotFormat format) {
    cairo_font_options_t* options = cairo_font_options_create();
    if (format == PlotFormat::png) {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        cairo_surface_get_font_options(image, options);
        cairo_surface_destroy(image);
    } else {
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    }
    return options;
}

// A font without the glyph maps the character to glyph 0, its "missing" box.
bool font_has(cairo_scaled_font_t* font, const char* character) {
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    const cairo_status_t status = cairo_scaled_font_text_to_glyphs(
        font, 0, 0, character, -1, &glyphs, &count, nullptr, nullptr, nullptr);
    const bool found = status == CAIRO_STATUS_SUCCESS && count == 1 && glyphs[0].index != 0;
    cairo_glyph_free(glyphs);
    return found;
}

}  // namespace

// The font face and options; a scaled font per size, made when measured.
struct TextMeasure::Context {
    explicit Context(PlotFormat format)
        : face(cairo_toy_font_face_create(kPictureFontFamily, CAIRO_FONT_SLANT_NORMAL,
                                          CAIRO_FONT_WEIGHT_NORMAL)),
          options(surface_font_options(format)) {}
    ~Context() {
        cairo_font_options_destroy(options);
        cairo_font_face_destroy(face);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // As cairo_set_font_size makes it for a context without a transformation.
    cairo_scaled_font_t* scaled_font(double font_size) const {
        cairo_matrix_t font_matrix;
        cairo_matrix_init_scale(&font_matrix, font_size, font_size);
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        cairo_scaled_font_t* font =
            cairo_scaled_font_create(face, &font_matrix, &identity, options);
        if (cairo_scaled_font_status(font) == CAIRO_STATUS_NO_MEMORY) {
            cairo_scaled_font_destroy(font);
            throw std::bad_alloc();
        }
        return font;
    }

    cairo_font_face_t* face;
    cairo_font_options_t* options;
};

TextMeasure::TextMeasure(PlotFormat format) : context_(std::make_unique<Context>(format)) {
    if (cairo_font_face_status(context_->face) == CAIRO_STATUS_NO_MEMORY ||
        cairo_font_options_status(context_->options) == CAIRO_STATUS_NO_MEMORY) {
        throw std::bad_alloc();
    }
    // At a size the picture's text has: the face's first scaled font of a
    // few pixels (1 or 7) changes how cairo then draws its glyphs at every size.
    cairo_scaled_font_t* font = context_->scaled_font(kEllipsisCheckSize);
    ellipsis_ = font_has(font, kEllipsis) ? kEllipsis : "...";
    cairo_scaled_font_destroy(font);
}

TextMeasure::~TextMeasure() = default;

TextExtents TextMeasure::measure(std::string_view text, double font_size) const {
    cairo_scaled_font_t* font = context_->scaled_font(font_size);
    const std::string terminated(text);
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(font, terminated.c_str(), &extents);
    cairo_scaled_font_destroy(font);
    return {extents.x_bearing, extents.y_bearing, extents.width, extents.height, extents.x_advance};
}

}  // namespace zuravavere::dump
