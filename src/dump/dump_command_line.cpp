/*
 * Turns the command line into DumpSettings in one pass over argv, then checks that the options
 * given go together. The helpers parse option values and leave through usage_error on a bad one,
 * so a mistake ends the parse as a thrown ToolExit; the help and version texts leave the same way.
 * Options that belong to a mode are held in locals during the pass, because they may stand before
 * that mode on the command line, and reach the settings after the loop. Helpers that take i by
 * reference advance it over the words they consume.
 */
#include "dump/dump_command_line.h"

#include <optional>
#include <string_view>

#include "common/tool_exit.h"
#include "dump/plot_drawing.h"

namespace zuravavere::dump {

namespace {

// Being [[noreturn]], it lets the callers below dereference an optional right after the test that
// calls it.
[[noreturn]] void usage_error(const std::string& reason) {
    throw dump_usage_mistake(reason);
}

// The prefix picks the grammar. A step range is returned in whichever order it was written,
// because the order of steps depends on the file; a range of block indices can be judged here.
BlockRange parse_csv_blocks(std::string_view text) {
    if (text.starts_with(kStepPrefix)) {
        const std::optional<BlockRange> steps = parse_step_range(text);
        if (!steps) {
            usage_error("--csv needs step=S or step=A-B with step numbers, not \"" +
                        std::string(text) + "\"");
        }
        return *steps;
    }
    const std::optional<BlockRange> range = parse_block_range(text);
    if (!range) {
        usage_error("--csv needs a block number (0, 1, ...), a range A-B or all, not \"" +
                    std::string(text) + "\"");
    }
    // "all" has no last block and skips this test; "3-3" passes as a range of one block, "5-2" is
    // refused.
    if (range->last && range->first > *range->last) {
        usage_error("--csv " + std::string(text) + ": the range ends before it starts");
    }
    return *range;
}

// A block number, or for step=S a step number (by_step set).
BlockRange parse_plot_block(std::string_view text) {
    if (text.starts_with(kStepPrefix)) {
        const std::optional<BlockRange> step = parse_step_range(text);
        // A set many flag means a range, so "step=1-2" parses well and is still refused: one
        // picture shows one block.
        if (!step || step->many) {
            usage_error("--plot needs step=S with one step number, not \"" + std::string(text) +
                        "\"");
        }
        return *step;
    }
    const std::optional<BlockRange> range = parse_block_range(text);
    if (!range || range->many) {
        usage_error("--plot needs a block number (0, 1, ...) or all, not \"" + std::string(text) +
                    "\"");
    }
    return *range;
}

// --plot N OUT, --plot step=S OUT or --plot all DIR; STEP is set for step=S.
PlotSettings parse_plot(int argc, const char* const argv[], int& i,
                        std::optional<std::int64_t>& step) {
    // i stands on "--plot", so two more words must follow. In "zuravavere-dump --plot 0 a.png",
    // argc is 4 and i + 2 is 3, which just fits. The bound is tested first because argv[i + 2] may
    // lie past the end.
    if (i + 2 >= argc || argv[i + 2][0] == '\0') {
        usage_error("--plot needs a block number or all, then the picture or the folder");
    }
    const std::string_view what = argv[++i];
    PlotSettings plot;
    plot.output = argv[++i];
    // Clears a step left by an earlier --plot, so that step and plot describe the same request.
    step.reset();
    // For "all", OUT is a folder, so the check of the name's ending is skipped, and both the step
    // and plot.block stay as they were initialised.
    if (what != "all") {
        const BlockRange block = parse_plot_block(what);
        if (block.by_step) {
            step = block.first;
        } else {
            plot.block = block.first;
        }
        if (!plot_format_for(plot.output)) {
            usage_error("--plot " + std::string(what) + " " + plot.output +
                        ": the picture's name must end in .png, .svg or .pdf");
        }
    }
    return plot;
}

// --range auto (nothing: the values' own range) or LO:HI.
std::optional<ColourRange> parse_range_option(std::string_view text) {
    if (text == "auto") {
        return std::nullopt;
    }
    const std::optional<ColourRange> range = parse_colour_range(text);
    if (!range) {
        usage_error("--range needs auto or LO:HI, two finite numbers, not \"" + std::string(text) +
                    "\"");
    }
    // Equal ends are refused too: "1:1" would leave the colours no span.
    if (!(range->low < range->high)) {
        usage_error("--range " + std::string(text) + ": LO must be below HI");
    }
    return range;
}

// The value of an option written as "--NAME VALUE" or "--NAME=VALUE"; nothing
// when ARGUMENT is not that option.
std::optional<std::string_view> option_value(std::string_view name, int argc,
                                             const char* const argv[], int& i) {
    // The two spellings differ in what happens to i: "--view xz" moves it onto the value, while
    // "--view=xz" leaves it, the value being part of the same word. When the argument is another
    // option i is untouched, so the caller can try one name after another. The returned view
    // points into argv.
    const std::string_view argument = argv[i];
    if (argument == name) {
        if (i + 1 == argc) {
            usage_error(std::string(name) + " needs a value");
        }
        return std::string_view(argv[++i]);
    }
    // The size test comes first so that the index of '=' is within the argument. Requiring '='
    // there keeps "--sizes" from passing as "--size"; "--size=" yields an empty value for the
    // caller's parser to judge.
    if (argument.size() > name.size() && argument.starts_with(name) &&
        argument[name.size()] == '=') {
        return argument.substr(name.size() + 1);
    }
    return std::nullopt;
}

}  // namespace

std::string dump_help_text() {
    // The note brings its own indent and line end, so the help has no blank line in its place when
    // the build draws pictures.
    const std::string no_pictures =
        build_draws_pictures() ? "" : "             " + std::string(kNoPicturesNote) + "\n";
    return std::string(kDumpUsage) +
           "Shows a binary particle file: its header, then for every step block the step\n"
           "number, TIME, the particle count and the smallest and largest x, y, z and\n"
           "value of each variable.\n"
           "  --csv N    print the particles of block N (the first is 0) as CSV instead\n"
           "  --csv A-B, --csv all\n"
           "             the same for blocks A to B or every block, each row led by the\n"
           "             block's index, step and TIME\n"
           "  --csv step=S, --csv step=A-B\n"
           "             the same for the block of step number S, or the blocks from the\n"
           "             one of step A to the one of step B (each step held by one block)\n"
           "  --vtk DIR  write every block as DIR/NAME_NNNN.vtp and the series as\n"
           "             DIR/NAME.pvd, for ParaView (NAME: FILE's name without _bin.ztp)\n"
           "  --time time|step|index\n"
           "             with --vtk: the series' time steps, the blocks' TIME, step numbers\n"
           "             or indices (default: TIME, else the step numbers, else the\n"
           "             indices, the first that increases from block to block)\n"
           "  --json     print the header and the blocks' figures as one JSON document\n"
           "  --plot N OUT, --plot step=S OUT\n"
           "             draw block N's particles, or those of the block of step S, as the\n"
           "             picture OUT, PNG, SVG or PDF as its name ends in .png, .svg or .pdf\n"
           "  --plot all DIR\n"
           "             draw every block as DIR/NAME_NNNN.png, all on the same scales\n" +
           no_pictures +
           "  --color NAME\n"
           "             the variable that colours the particles, also by its name\n"
           "             without (ZTP) (default: the first whose name does not end in\n"
           "             (ZTP), else the last)\n"
           "  --view xy|xz|yz\n"
           "             the plane the particles are projected on (default xy)\n"
           "  --size WxH the picture's size in pixels (default 1200x900)\n"
           "  --range auto|LO:HI\n"
           "             the values the colours span, a value outside taking the nearer\n"
           "             end (default auto: the smallest to the largest finite value)\n"
           "  --point-size N\n"
           "             each particle's side in pixels, 1 to 32 (default: from the\n"
           "             frame's area and the particle count, 2 to 8 at 1200x900)\n"
           "  --version  the version\n"
           "  -h, --help this text\n"
           "A mode (--csv, --vtk, --json, --plot) is given once; given more than once,\n"
           "--color, --view, --size, --range, --point-size or --time takes its last\n"
           "value.\n";
}

// Returns the exit instead of throwing it; usage_error does the throwing for this file. The text
// goes to standard error with 2, where help and version use standard output and 0.
ToolExit dump_usage_mistake(const std::string& reason) {
    return ToolExit("zuravavere-dump: " + reason + "\n" + kDumpUsage, ConsoleStream::standard_error,
                    2);
}

std::string dump_version_text() {
    return std::string("zuravavere-dump ") + ZURAVAVERE_VERSION + "\n";
}

DumpSettings parse_dump_command_line(int argc, const char* const argv[]) {
    DumpSettings settings;
    // The first mode given a second time; a later mode option would
    // otherwise silently replace the earlier one.
    std::optional<std::string_view> repeated_mode;
    // Has to be called before the setting is assigned, since GIVEN_BEFORE is read from that same
    // setting. The repeat is only noted here and reported after the loop, so "--json --json
    // --help" still prints the help.
    const auto note_mode = [&](std::string_view mode, bool given_before) {
        if (given_before && !repeated_mode) {
            repeated_mode = mode;
        }
    };
    std::optional<std::string> colour_variable;
    std::optional<PlotView> view;
    std::optional<PlotSize> size;
    std::optional<TimeStepSource> time_steps;
    std::optional<ColourRange> colour_range;  // nothing: auto
    // Needed because colour_range is empty both for "--range auto" and when the option is absent.
    bool range_given = false;
    std::optional<int> point_size;
    bool file_given = false;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A lone "-" and an empty argument count as FILE, as does anything after "--": "-- -x"
        // names the file "-x".
        const bool is_option = !options_ended && argument.size() > 1 && argument.front() == '-';
        if (!is_option) {
            if (file_given) {
                usage_error("one FILE only; \"" + std::string(argument) + "\" is one too many");
            }
            settings.file_name = argument;
            file_given = true;
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument == "-h" || argument == "--help") {
            // Thrown at once, so the arguments after it are not looked at, while a mistake found
            // before it wins.
            throw ToolExit(dump_help_text(), ConsoleStream::standard_output, 0);
        } else if (argument == "--version") {
            throw ToolExit(dump_version_text(), ConsoleStream::standard_output, 0);
        } else if (argument == "--json") {
            note_mode("--json", settings.json);
            settings.json = true;
        } else if (argument == "--csv") {
            if (i + 1 == argc) {
                usage_error("--csv needs a block number");
            }
            note_mode("--csv", settings.csv_blocks.has_value());
            // The next word is taken as the value whatever it looks like, so "--csv --json" fails
            // in the parser instead of selecting two modes.
            settings.csv_blocks = parse_csv_blocks(argv[++i]);
        } else if (argument.starts_with("--csv=")) {
            note_mode("--csv", settings.csv_blocks.has_value());
            settings.csv_blocks = parse_csv_blocks(argument.substr(6));
        } else if (argument == "--vtk") {
            if (i + 1 == argc || argv[i + 1][0] == '\0') {
                usage_error("--vtk needs a folder");
            }
            note_mode("--vtk", settings.vtk_directory.has_value());
            settings.vtk_directory = argv[++i];
        } else if (argument.starts_with("--vtk=")) {
            // Six characters are "--vtk=" with nothing after it, the counterpart of the empty word
            // refused above.
            if (argument.size() == 6) {
                usage_error("--vtk needs a folder");
            }
            note_mode("--vtk", settings.vtk_directory.has_value());
            settings.vtk_directory = argument.substr(6);
        } else if (argument == "--plot") {
            // Tested before the operands are parsed, so a build without pictures says so even when
            // they are missing or wrong. There is no "--plot=" spelling, since the option takes
            // two words; it ends as an unknown option.
            if (!build_draws_pictures()) {
                usage_error("--plot: " + std::string(kNoPicturesNote));
            }
            note_mode("--plot", settings.plot.has_value());
            // Moves i onto OUT, and the loop's own increment then goes on to the next argument.
            settings.plot = parse_plot(argc, argv, i, settings.plot_step);
        } else if (const auto name = option_value("--color", argc, argv, i)) {
            colour_variable = *name;
        } else if (const auto plane = option_value("--view", argc, argv, i)) {
            view = parse_plot_view(*plane);
            if (!view) {
                usage_error("--view needs xy, xz or yz, not \"" + std::string(*plane) + "\"");
            }
        } else if (const auto pixels = option_value("--size", argc, argv, i)) {
            size = parse_plot_size(*pixels);
            if (!size) {
                usage_error("--size needs WIDTHxHEIGHT in pixels, each from " +
                            std::to_string(kSmallestPlotSide) + " to " +
                            std::to_string(kLargestPlotSide) + ", not \"" + std::string(*pixels) +
                            "\"");
            }
        } else if (const auto source = option_value("--time", argc, argv, i)) {
            time_steps = parse_time_step_source(*source);
            if (!time_steps) {
                usage_error("--time needs time, step or index, not \"" + std::string(*source) +
                            "\"");
            }
        } else if (const auto range = option_value("--range", argc, argv, i)) {
            colour_range = parse_range_option(*range);
            range_given = true;
        } else if (const auto side = option_value("--point-size", argc, argv, i)) {
            point_size = parse_point_size(*side);
            if (!point_size) {
                usage_error("--point-size needs a whole number of pixels from " +
                            std::to_string(kSmallestPointSize) + " to " +
                            std::to_string(kLargestPointSize) + ", not \"" + std::string(*side) +
                            "\"");
            }
        } else {
            usage_error("unknown option " + std::string(argument));
        }
    }
    // These checks wait for the end of the loop because options may come in any order. A repeated
    // mode is reported ahead of modes that exclude each other.
    if (!file_given) {
        usage_error("no FILE given");
    }
    if (repeated_mode) {
        usage_error(std::string(*repeated_mode) + " given twice: one mode per run");
    }
    // Adds up the modes present: --csv with --json makes 2 and is refused, one or none passes.
    if (int{settings.csv_blocks.has_value()} + int{settings.vtk_directory.has_value()} +
            int{settings.json} >
        1) {
        usage_error("--csv, --vtk and --json exclude each other");
    }
    if (settings.plot && (settings.csv_blocks || settings.vtk_directory || settings.json)) {
        usage_error("--plot excludes --csv, --vtk and --json");
    }
    // View and size get their defaults here. Variable, colour range and point size are handed on
    // as optionals, empty meaning that the choice is left open.
    if (settings.plot) {
        settings.plot->colour_variable = colour_variable;
        settings.plot->view = view.value_or(PlotView::xy);
        settings.plot->size = size.value_or(PlotSize{});
        settings.plot->colour_range = colour_range;
        settings.plot->point_size = point_size;
    } else if (colour_variable || view || size || range_given || point_size) {
        usage_error("--color, --view, --size, --range and --point-size go with --plot");
    }
    if (time_steps && !settings.vtk_directory) {
        usage_error("--time goes with --vtk");
    }
    // Stays empty when --time was not given, which keeps that case apart from an explicit choice.
    settings.vtk_time_steps = time_steps;
    return settings;
}

}  // namespace zuravavere::dump
