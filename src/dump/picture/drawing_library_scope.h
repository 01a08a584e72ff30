// The lifetime of cairo's and fontconfig's caches.
#pragma once

namespace zuravavere::dump {

// While one lives, cairo and fontconfig may be used; when the last one ends
// they drop their caches of fonts and patterns, which a leak checker would
// otherwise report.
class DrawingLibraryScope {
  public:
    DrawingLibraryScope() = default;
    ~DrawingLibraryScope();
    DrawingLibraryScope(const DrawingLibraryScope&) = delete;
    DrawingLibraryScope& operator=(const DrawingLibraryScope&) = delete;
};

}  // namespace zuravavere::dump
