/*
 * Turns limits and verdicts into report text; a name past 46 characters is not cut but shifts the
 * later columns.
 */
#include "bench_targets.h"

#include <cstdio>

namespace zuravavere::bench {

std::string limit_text(double limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", limit);
    return text;
}

void print_target(const std::string& what, const char* value, bool holds) {
    std::printf("  %-46s %-10s %s\n", what.c_str(), value, holds ? "holds" : "MISSED");
}

}  // namespace zuravavere::bench
