#include "dump/dump_command_line.h"

#include <string_view>

#include "common/tool_exit.h"

namespace zuravavere::dump {

namespace {

[[noreturn]] void usage_error(const std::string& reason) {
    throw ToolExit("zuravavere-dump: " + reason + "\n" + kDumpUsage, ConsoleStream::standard_error,
                   2);
}

BlockRange parse_csv_blocks(std::string_view text) {
    const std::optional<BlockRange> range = parse_block_range(text);
    if (!range) {
        usage_error("--csv needs a block number (0, 1, ...), a range A-B or all, not \"" +
                    std::string(text) + "\"");
    }
    if (range->last && range->first > *range->last) {
        usage_error("--csv " + std::string(text) + ": the range ends before it starts");
    }
    return *range;
}

}  // namespace

std::string dump_help_text() {
    return std::string(kDumpUsage) +
           "Shows a binary particle file: its header, then for every step block the step\n"
           "number, TIME, the particle count and the smallest and largest x, y, z and\n"
           "value of each variable.\n"
           "  --csv N    print the particles of block N (the first is 0) as CSV instead\n"
           "  --csv A-B, --csv all\n"
           "             the same for blocks A to B or every block, each row led by the\n"
           "             block's index, step and TIME\n"
           "  --vtk DIR  write every block as DIR/NAME_NNNN.vtp and the series as\n"
           "             DIR/NAME.pvd, for ParaView (NAME: FILE's name without _bin.ztp)\n"
           "  --json     print the header and the blocks' figures as one JSON document\n"
           "  --version  the version\n"
           "  -h, --help this text\n";
}

std::string dump_version_text() {
    return std::string("zuravavere-dump ") + ZURAVAVERE_VERSION + "\n";
}

DumpSettings parse_dump_command_line(int argc, const char* const argv[]) {
    DumpSettings settings;
    bool file_given = false;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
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
            throw ToolExit(dump_help_text(), ConsoleStream::standard_output, 0);
        } else if (argument == "--version") {
            throw ToolExit(dump_version_text(), ConsoleStream::standard_output, 0);
        } else if (argument == "--json") {
            settings.json = true;
        } else if (argument == "--csv") {
            if (i + 1 == argc) {
                usage_error("--csv needs a block number");
            }
            settings.csv_blocks = parse_csv_blocks(argv[++i]);
        } else if (argument.starts_with("--csv=")) {
            settings.csv_blocks = parse_csv_blocks(argument.substr(6));
        } else if (argument == "--vtk") {
            if (i + 1 == argc || argv[i + 1][0] == '\0') {
                usage_error("--vtk needs a folder");
            }
            settings.vtk_directory = argv[++i];
        } else if (argument.starts_with("--vtk=")) {
            if (argument.size() == 6) {
                usage_error("--vtk needs a folder");
            }
            settings.vtk_directory = argument.substr(6);
        } else {
            usage_error("unknown option " + std::string(argument));
        }
    }
    if (!file_given) {
        usage_error("no FILE given");
    }
    if (int{settings.csv_blocks.has_value()} + int{settings.vtk_directory.has_value()} +
            int{settings.json} >
        1) {
        usage_error("--csv, --vtk and --json exclude each other");
    }
    return settings;
}

}  // namespace zuravavere::dump
