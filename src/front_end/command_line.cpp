#include "front_end/command_line.h"

#include <unistd.h>
#include <cstdio>

#include "common/tool_exit.h"
#include "front_end/usage.h"
#include "names/output_name.h"
#include "names/step_text.h"
#include "run_setup/operand_cleaning.h"
#include "run_setup/scale_rate.h"

namespace zuravavere {

namespace {

constexpr const char* kOptionString = "v?hsarf:";

void add_operand(RunSettings& settings, const char* argument) {
    std::string name = argument;
    clean_argument(name);
    if (name.empty()) {
        return;
    }
    std::string step_text = collect_step_text(name);
    if (settings.output_name.empty()) {
        settings.output_name = derive_output_name(name, step_text);
    }
    settings.input_names.push_back(std::move(name));
    settings.step_texts.push_back(std::move(step_text));
}

}  // namespace

RunSettings parse_command_line(int argc, char* argv[]) {
    RunSettings settings;
    // 0 rather than 1 makes glibc start afresh, reading POSIXLY_CORRECT again.
    optind = 0;
    for (;;) {
        // getopt sets optopt for an unknown letter or a missing argument and
        // leaves it alone for a literal -?, which asks for help. (glibc keeps
        // its own copy across restarts, so this holds for a process's first
        // parse, which is the tool's only one.)
        optopt = 0;
        const int option = getopt(argc, argv, kOptionString);
        if (option == -1) {
            break;
        }
        switch (option) {
            case '?':
                // A mistyped option converted nothing: the usage text, as for
                // help, but not a successful status.
                throw ToolExit(usage_text(), ConsoleStream::standard_output, optopt == 0 ? 0 : -1);
            case 'h':
                throw ToolExit(usage_text(), ConsoleStream::standard_output, 0);
            case 'v':
                settings.debug_mode = true;
                break;
            case 's':
                settings.swap_output = true;
                break;
            case 'f':
                settings.scale_factor = read_scale_factor(optarg);
                settings.scale_text = optarg;
                settings.scale_given = true;
                break;
            default:
                throw ToolExit(usage_text() + "riviro : unKnown option\n",
                               ConsoleStream::standard_error, -1);
        }
    }
    for (int i = optind; i < argc; ++i) {
        add_operand(settings, argv[i]);
    }
    return settings;
}

}  // namespace zuravavere
