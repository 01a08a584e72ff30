// The inspector's command line: FILE and at most one mode option, -h and --help.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/tool_exit.h"
#include "dump/block_range.h"
#include "dump/plot/plot_command.h"
#include "dump/vtk/time_step_choice.h"

namespace zuravavere::dump {

struct DumpSettings {
    std::string file_name;
    std::optional<BlockRange> csv_blocks;          // set by --csv: those blocks' particles as CSV
    std::optional<std::string> vtk_directory;      // set by --vtk DIR: the file for ParaView
    std::optional<TimeStepSource> vtk_time_steps;  // --time with --vtk; nothing: the default
    bool json = false;                             // set by --json: the report's figures as JSON
    std::optional<PlotSettings> plot;              // set by --plot: a block or the series drawn
    // --plot step=S OUT: the block that holds step S, found in the file
    // before it is drawn (plot->block is then nothing).
    std::optional<std::int64_t> plot_step;
};

inline constexpr const char* kDumpUsage =
    "usage: zuravavere-dump FILE [--csv N|A-B|all | --vtk DIR | --json | --plot N OUT|all DIR]\n";

// The usage line and what the modes do, for -h and --help.
std::string dump_help_text();

// "zuravavere-dump VERSION", the project's version, for --version.
std::string dump_version_text();

// A command line the dump does not take: "zuravavere-dump: REASON" and the
// usage line, on standard error, status 2.
ToolExit dump_usage_mistake(const std::string& reason);

// Options may come before or after FILE; "--" ends them. -h or --help ends
// the run with the help text on standard output, status 0, --version with
// the version line, the same way; anything else
// wrong ends it with the reason and the usage line on standard error,
// status 2 (both as ToolExit). A mode given twice is wrong as two modes are;
// of --color, --view, --size, --range, --point-size and --time given twice
// the last counts, each value checked.
DumpSettings parse_dump_command_line(int argc, const char* const argv[]);

}  // namespace zuravavere::dump
