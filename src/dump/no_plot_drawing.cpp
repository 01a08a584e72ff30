// The build configured with ZURAVAVERE_PLOT=OFF: no cairo, so no pictures.
#include <string>

#include "dump/dump_command_line.h"
#include "dump/plot_drawing.h"

namespace zuravavere::dump {

bool build_draws_pictures() {
    return false;
}

// The command line refuses --plot before any file is opened; only a caller
// that fills DumpSettings itself gets here, and gets the same refusal.
void draw_plot(int, const std::string&, const PlotSettings&, std::FILE*) {
    throw dump_usage_mistake("--plot: " + std::string(kNoPicturesNote));
}

}  // namespace zuravavere::dump
