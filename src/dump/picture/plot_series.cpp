/*
 * Plots blocks of a particle file in two passes over one file descriptor. The first pass chooses
 * the columns and gathers the ranges and particle counts; the descriptor is then rewound and a
 * second reader feeds the drawing. A Plotter, built between the two from the first pass's results,
 * holds the layout, colour range and raster, so pictures drawn by the same one share their scales.
 * plot_block does this for one wanted block, plot_series for the whole file, with one PNG for each
 * block.
 */
#include "dump/picture/plot_series.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "dump/file/block_list.h"
#include "dump/file/dump_failure.h"
#include "dump/file/particle_file_reader.h"
#include "dump/file/series_file_names.h"
#include "dump/picture/dot_raster.h"
#include "dump/picture/drawing_library_scope.h"
#include "dump/picture/picture_layout.h"
#include "dump/picture/plot_renderer.h"
#include "dump/picture/text_measure.h"
#include "dump/plot/colour_variable.h"
#include "dump/plot/plot_scale.h"
#include "dump/text/float_text.h"
#include "dump/text/text_bytes.h"
#include "dump/text/variable_names.h"

namespace zuravavere::dump {

namespace {

// Where the file starts, to come back to it for the second pass.
off_t file_start(int fd, const std::string& file_name) {
    const std::optional<off_t> start = rewind_point(fd);
    if (!start) {
        dump_failure(file_name + ": --plot reads the file twice and cannot go back in it: " +
                     std::strerror(errno));
    }
    return *start;
}

// What is plotted from each record, and the colour bar's name.
struct PlotChoice {
    PlotColumns columns;
    // Set exactly when columns.value_word is, so a colour bar appears only where particles are
    // coloured by a variable.
    std::optional<std::string> colour_name;
};

// Columns become word numbers within a record: one leading word, then the position words, then the
// variables, counted from 0. With 3 position words, variable 2 would be word 1 + 3 + 2 = 6.
PlotChoice choose_columns(const std::string& file_name, const ParticleFileHeader& header,
                          const PlotSettings& settings) {
    const std::optional<std::int64_t> variable =
        choose_colour_variable(file_name, header.labels, settings.colour_variable);
    PlotChoice choice{
        {1 + horizontal_column(settings.view), 1 + vertical_column(settings.view), std::nullopt},
        std::nullopt};
    if (variable) {
        choice.columns.value_word = 1 + format::kPositionWords + *variable;
        choice.colour_name =
            shown_variable_name(header.labels[static_cast<std::size_t>(*variable)]);
    }
    return choice;
}

// Moves READER to block WANTED, reading no further; false when the file ends
// before it, with BLOCK the last block there is (index -1 for none).
bool find_block(ParticleFileReader& reader, BlockStart& block, std::int64_t wanted) {
    // Set before reading so that index + 1 is the number of blocks passed, 0 for an empty file;
    // callers use that in their message.
    block.index = -1;
    BlockStart next;
    while (reader.next_block(next)) {
        // Reading into next and copying keeps the last real block when next_block fails. On
        // success the block's records are still unread, ready for add_block or draw_block.
        block = next;
        if (block.index == wanted) {
            return true;
        }
    }
    return false;
}

// Expects the reader at the start of a block's records; an empty run marks their end.
void add_block(ParticleFileReader& reader, PlotRanges& ranges) {
    for (RecordRun run = reader.next_records(); run.count > 0; run = reader.next_records()) {
        ranges.add(run, reader.header().byte_order);
    }
}

// Draws the current block; returns how many particles were left out.
std::int64_t draw_block(ParticleFileReader& reader, DotRaster& dots) {
    // The raster is reused from picture to picture, so the previous block's dots must go first.
    dots.clear();
    std::int64_t left_out = 0;
    for (RecordRun run = reader.next_records(); run.count > 0; run = reader.next_records()) {
        left_out += dots.draw(run, reader.header().byte_order);
    }
    return left_out;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name. For
// "run/a.dat" the slash is at 3 and the title starts with "a.dat".
std::string title(const std::string& file_name, const BlockStart& block, std::int64_t left_out) {
    // The file's name reads as a variable's does: escaped, without trailing blanks.
    std::string text =
        escaped_text(without_trailing_blanks(file_name.substr(file_name.rfind('/') + 1))) +
        "   step " + std::to_string(block.step_number) + "   TIME " + float_text(block.time) +
        "   " + std::to_string(block.particle_count) +
        (block.particle_count == 1 ? " particle" : " particles");
    if (left_out > 0) {
        text += " (" + std::to_string(left_out) + " left out: NaN or infinite coordinate)";
    }
    return text;
}

// The colour scale's range: --range, else the values' own (nothing when no
// value is finite).
std::optional<Interval> colour_range(const PlotSettings& settings, const PlotRanges& ranges) {
    // A range from the settings wins even when the file has no finite value, so the bar then still
    // has a range.
    if (settings.colour_range) {
        return Interval{settings.colour_range->low, settings.colour_range->high};
    }
    return ranges.values();
}

// --point-size, else the side for the most particles a picture shows.
int dot_side(const PlotSettings& settings, const PlotLayout& layout, std::int64_t most_plotted) {
    if (settings.point_size) {
        return *settings.point_size;
    }
    // The width is made a double before multiplying, so the area cannot overflow an int.
    return automatic_dot_side(static_cast<double>(layout.frame_width) * layout.frame_height,
                              layout.scale, most_plotted);
}

// The scales both passes share, fixed by the first. MOST_PLOTTED is the
// largest count of particles drawn in one picture, which sizes them.
class Plotter {
  public:
    // Builds everything that stays the same between pictures. Without a colour range the raster
    // gets a scale from 0 to 0, while the bar's own range stays empty.
    Plotter(const PlotSettings& settings, PlotFormat format, const PlotChoice& choice,
            const PlotRanges& ranges, std::int64_t most_plotted, std::int64_t record_size)
        : measure_(format),
          layout_(lay_out_plot(settings.size, ranges.horizontal(), ranges.vertical(),
                               column_axis_name(horizontal_column(settings.view)),
                               column_axis_name(vertical_column(settings.view)), measure_)),
          values_(colour_range(settings, ranges)),
          dots_(layout_.frame_width, layout_.frame_height,
                dot_side(settings, layout_, most_plotted), layout_.window, choice.columns,
                record_size,
                values_ ? ColourScale(values_->low, values_->high) : ColourScale(0, 0)) {
        if (choice.colour_name) {
            labels_.colour_bar = ColourBar{*choice.colour_name, values_};
        }
    }

    // Needs the reader just after next_block or find_block, with the block's records unread.
    // Drawing comes first because the title reports how many particles it left out. The texts are
    // laid out anew each time since the title changes; the colour bar's label stays.
    void plot(const std::string& file_name, ParticleFileReader& reader, const BlockStart& block,
              const std::string& output, PlotFormat format) {
        const std::int64_t left_out = draw_block(reader, dots_);
        labels_.title = title(file_name, block, left_out);
        write_plot(output, format, layout_, labels_, lay_out_texts(layout_, labels_, measure_),
                   dots_);
    }

  private:
    // Members are initialised in this order, and the order matters: the layout needs the measure,
    // and the raster needs the layout's frame and window as well as the values.
    TextMeasure measure_;
    PlotLayout layout_;
    std::optional<Interval> values_;
    DotRaster dots_;
    PlotLabels labels_;
};

}  // namespace

// Draws the one block that settings.block names, which must be set. Only that block enters the
// ranges, so its scales do not depend on the others.
void plot_block(int fd, const std::string& file_name, const PlotSettings& settings) {
    // Declared first so that it is destroyed last, after the plotter and its drawing objects.
    const DrawingLibraryScope drawing;
    const off_t start = file_start(fd, file_name);
    const std::int64_t wanted = *settings.block;
    std::optional<PlotChoice> choice;
    std::optional<PlotRanges> ranges;
    std::int64_t record_size = 0;
    {
        ParticleFileReader reader(fd);
        choice = choose_columns(file_name, reader.header(), settings);
        record_size = reader.record_size();
        // Optional because the columns are known only once the header has been read, yet the
        // ranges must outlive this reader.
        ranges.emplace(choice->columns, record_size);
        BlockStart block;
        if (!find_block(reader, block, wanted)) {
            dump_failure(no_block_message(file_name, wanted, block.index + 1));
        }
        add_block(reader, *ranges);
    }
    // The first reader has moved the descriptor, so without this the second would not find the
    // header where it starts reading.
    rewind_to(fd, start);
    ParticleFileReader reader(fd);
    BlockStart block;
    if (!find_block(reader, block, wanted)) {  // the file changed between the passes
        dump_failure(no_block_message(file_name, wanted, block.index + 1));
    }
    // The output's name must already be known to give a format, as the result is used without a
    // test.
    const PlotFormat format = *plot_format_for(settings.output);
    // With a single block, the total plotted is also the most in one picture.
    Plotter plotter(settings, format, *choice, *ranges, ranges->plotted(), record_size);
    plotter.plot(file_name, reader, block, settings.output, format);
}

// Draws the whole file into the folder settings.output and returns a one-line summary for the
// caller.
std::string plot_series(int fd, const std::string& file_name, const PlotSettings& settings) {
    const DrawingLibraryScope drawing;
    const off_t start = file_start(fd, file_name);
    std::optional<PlotChoice> choice;
    std::optional<PlotRanges> ranges;
    std::int64_t record_size = 0;
    std::int64_t count = 0;
    // One particle size for the series, so that the frames compare: the
    // size for the block that draws the most.
    std::int64_t most_plotted = 0;
    {
        ParticleFileReader reader(fd);
        choice = choose_columns(file_name, reader.header(), settings);
        record_size = reader.record_size();
        ranges.emplace(choice->columns, record_size);
        for (BlockStart block; reader.next_block(block); ++count) {
            // plotted() runs on over all blocks, so the difference is this block's share. Totals
            // of 1000, 1800 and 2100 mean blocks of 1000, 800 and 300, and the most is 1000.
            const std::int64_t before = ranges->plotted();
            add_block(reader, *ranges);
            most_plotted = std::max(most_plotted, ranges->plotted() - before);
        }
    }

    const std::string& directory = settings.output;
    std::error_code error;
    // A folder that already exists is not an error here. The error code overload reports failure
    // without throwing, so the message can name the folder.
    std::filesystem::create_directories(directory, error);
    if (error) {
        dump_failure(directory + ": cannot create the folder: " + error.message());
    }
    // An empty file is reported, not treated as a failure. Returning here also keeps last_index
    // from becoming -1 and the plotter from being built on empty ranges.
    if (count == 0) {
        return directory + ": nothing drawn, the file holds no block";
    }

    rewind_to(fd, start);
    const std::string stem = series_stem(file_name);
    const std::int64_t last_index = count - 1;
    ParticleFileReader reader(fd);
    // Built once, outside the loop, so that every picture of the series has the same frame,
    // colours and dot size.
    Plotter plotter(settings, PlotFormat::png, *choice, *ranges, most_plotted, record_size);
    for (BlockStart block; reader.next_block(block);) {
        plotter.plot(file_name, reader, block,
                     path_in(directory, block_file_name(stem, block.index, last_index, ".png")),
                     PlotFormat::png);
    }
    // One picture is named alone; more are given as the first name "to" the last.
    return directory + ": " + std::to_string(count) + (count == 1 ? " picture, " : " pictures, ") +
           block_file_name(stem, 0, last_index, ".png") +
           (count == 1 ? "" : " to " + block_file_name(stem, last_index, last_index, ".png"));
}

}  // namespace zuravavere::dump
