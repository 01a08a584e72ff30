/*
 * Sorts the arguments of zuravavere-append into options and operands in one pass and fills an
 * AppendSettings from them; the usage, help and version texts are built here too. A mistake on the
 * line leaves as a thrown ToolExit with status 2, so a caller gets either usable settings or an
 * exception. When help or version is set, the operands go unchecked and out and input_names stay
 * empty.
 */
#include "append/append_command_line.h"

#include <optional>
#include <string_view>

namespace zuravavere::append {

namespace {

// The value of "--NAME VALUE" or "--NAME=VALUE"; nothing when ARGUMENT is
// not that option.
std::optional<std::string> option_value(std::string_view name, int argc, const char* const argv[],
                                        int& i) {
    const std::string_view argument = argv[i];
    if (argument == name) {
        // The next argument is taken whatever it looks like: "--scale -2" gives "-2", and "--scale
        // --all" gives "--all" as the value.
        if (i + 1 == argc) {
            throw append_usage_mistake(std::string(name) + " needs a value");
        }
        // Moves the caller's loop index onto the value, so that its own ++i steps past it and the
        // value isn't read as an operand.
        return std::string(argv[++i]);
    }
    // The size test comes first to keep argument[name.size()] in range. Asking for '=' there
    // leaves "--scaled" unmatched, while "--scale=" matches with an empty value, which differs
    // from nullopt.
    if (argument.size() > name.size() && argument.starts_with(name) &&
        argument[name.size()] == '=') {
        return std::string(argument.substr(name.size() + 1));
    }
    return std::nullopt;
}

}  // namespace

ToolExit append_usage_mistake(const std::string& reason) {
    return ToolExit("zuravavere-append: " + reason + "\n" + kAppendUsage,
                    ConsoleStream::standard_error, 2);
}

std::string append_help_text() {
    return std::string(kAppendUsage) +
           "Adds the steps of each INPUT to the binary particle file OUT, creating OUT\n"
           "from the first input when it does not exist. An INPUT is a text step file,\n"
           "converted as zuravavere converts it, or a binary particle file, whose blocks\n"
           "are copied. Inputs and blocks whose step is not after the greatest step OUT\n"
           "holds are skipped, so the same command can run again as the series grows.\n"
           "  --all        append every input as given, skipping none\n"
           "  -s, --swap   a new OUT made from a text input gets every word\n"
           "               byte-reversed, as zuravavere -s writes it\n"
           "  --scale RATE multiply x, y and z of text inputs by RATE, as zuravavere -f\n"
           "  --version    the version\n"
           "  -h, --help   this text\n"
           "Threads: ZURAVAVERE_THREADS, as for zuravavere. Status: 0 done, 1 an input or\n"
           "OUT refused or failing, 2 a mistake on the command line.\n";
}

std::string append_version_text() {
    return std::string("zuravavere-append ") + ZURAVAVERE_VERSION + "\n";
}

AppendSettings parse_append_command_line(int argc, const char* const argv[]) {
    AppendSettings settings;
    std::vector<std::string> operands;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Options and operands may be mixed, as in "OUT --all IN". An empty argument or a lone "-"
        // is an operand, and after "--" so is everything, even a second "--".
        if (options_end || argument.size() < 2 || argument[0] != '-') {
            operands.emplace_back(argument);
        } else if (argument == "--") {
            options_end = true;
        } else if (argument == "-h" || argument == "--help") {
            settings.help = true;
        } else if (argument == "--version") {
            settings.version = true;
        } else if (argument == "--all") {
            settings.all = true;
        } else if (argument == "-s" || argument == "--swap") {
            settings.swap = true;
        } else if (const auto rate = option_value("--scale", argc, argv, i)) {
            settings.scale_given = true;
            // Kept as text and not checked here; a later --scale replaces an earlier one.
            settings.scale_text = *rate;
        } else {
            throw append_usage_mistake("unknown option " + std::string(argument));
        }
    }
    // Tested before the operand count so that "--help" alone is accepted, but after the loop, so
    // an unknown option beside it still throws.
    if (settings.help || settings.version) {
        return settings;
    }
    if (operands.size() < 2) {
        throw append_usage_mistake(operands.empty() ? "no OUT and no INPUT given"
                                                    : "no INPUT given after OUT");
    }
    settings.out = operands.front();
    settings.input_names.assign(operands.begin() + 1, operands.end());
    return settings;
}

}  // namespace zuravavere::append
