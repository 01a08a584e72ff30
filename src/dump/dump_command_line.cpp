#include "dump/dump_command_line.h"

#include <charconv>
#include <string_view>

#include "common/tool_exit.h"

namespace zuravavere::dump {

namespace {

[[noreturn]] void usage_error(const std::string& reason) {
    throw ToolExit("zuravavere-dump: " + reason + "\n" + kDumpUsage, ConsoleStream::standard_error,
                   2);
}

// Digits only: no sign, no space, no fraction.
std::int64_t parse_block_number(std::string_view text) {
    std::int64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || text.front() == '-' || error != std::errc() || stop != end) {
        usage_error("--csv needs a block number (0, 1, ...), not \"" + std::string(text) + "\"");
    }
    return value;
}

}  // namespace

std::string dump_help_text() {
    return std::string(kDumpUsage) +
           "Shows a binary particle file: its header, then one row per step block with\n"
           "the step number, TIME, the particle count and the smallest and largest x, y,\n"
           "z and value of each variable.\n"
           "  --csv N    print the particles of block N (the first is 0) as CSV instead\n"
           "  -h, --help this text\n";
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
        } else if (argument == "--csv") {
            if (i + 1 == argc) {
                usage_error("--csv needs a block number");
            }
            settings.csv_block = parse_block_number(argv[++i]);
        } else if (argument.starts_with("--csv=")) {
            settings.csv_block = parse_block_number(argument.substr(6));
        } else {
            usage_error("unknown option " + std::string(argument));
        }
    }
    if (!file_given) {
        usage_error("no FILE given");
    }
    return settings;
}

}  // namespace zuravavere::dump
