/*
 * Empties cairo's caches before fontconfig's, because cairo's cached fonts hold fontconfig
 * patterns.
 */
#include "dump/picture/drawing_library_scope.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace zuravavere::dump {

DrawingLibraryScope::~DrawingLibraryScope() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace zuravavere::dump
