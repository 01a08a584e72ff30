/*
 * Sends a request with a block number to the single picture and any other to the series, whose
 * returned note it prints to the given stream.
 */
#include "dump/plot_drawing.h"

#include "dump/picture/plot_series.h"

namespace zuravavere::dump {

bool build_draws_pictures() {
    return true;
}

void draw_plot(int fd, const std::string& file_name, const PlotSettings& settings,
               std::FILE* messages) {
    if (settings.block) {
        plot_block(fd, file_name, settings);
    } else {
        const std::string note = plot_series(fd, file_name, settings);
        std::fprintf(messages, "zuravavere-dump: %s\n", note.c_str());
    }
}

}  // namespace zuravavere::dump
