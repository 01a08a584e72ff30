// zuravavere-append's command line: OUT, the inputs and the options, read in
// the modern way (long options, --help, --version), apart from the
// converter's fixed one.
#pragma once

#include <string>
#include <vector>

#include "common/tool_exit.h"

namespace zuravavere::append {

inline constexpr const char* kAppendUsage = "usage: zuravavere-append [OPTIONS] OUT INPUT...\n";

struct AppendSettings {
    bool help = false;
    bool version = false;
    bool all = false;   // --all: every input as given, none skipped
    bool swap = false;  // -s, --swap: a new OUT from text written byte-reversed
    bool scale_given = false;
    std::string scale_text;  // --scale RATE as given, read once the line is taken
    std::string out;
    std::vector<std::string> input_names;
};

// Throws the usage mistake (status 2) for an unknown option, an option
// without its value, or a line without OUT and an input.
AppendSettings parse_append_command_line(int argc, const char* const argv[]);

// "zuravavere-append: REASON" and the usage line on standard error, status 2.
ToolExit append_usage_mistake(const std::string& reason);

// The usage line and what the options do, for -h and --help.
std::string append_help_text();
// "zuravavere-append VERSION", the project's version, for --version.
std::string append_version_text();

}  // namespace zuravavere::append
