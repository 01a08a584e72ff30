// Parses arbitrary argument lists: the input bytes split at NUL bytes, after
// argv[0]. Only the command line is read; no file is opened or created.
// A run ends with the usage text (status 0), an unknown option (-1) or a
// broken name (1); otherwise every operand kept must be a cleaned, non-empty
// name with its step text, and the first names the output.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/tool_exit.h"
#include "front_end/command_line.h"
#include "front_end/usage.h"
#include "names/output_name.h"
#include "names/step_text.h"
#include "support/argument_vector.h"

namespace {

// The library's contact points.
using zuravavere::RunSettings;
RunSettings parse(int argc, char* argv[]) {
    return zuravavere::parse_command_line(argc, argv);
}
std::string step_text_of(std::string_view name) {
    return zuravavere::collect_step_text(name);
}
std::string output_name_of(std::string_view name, std::string_view step) {
    return zuravavere::derive_output_name(name, step);
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "\nfuzz_command_line: %s\n", what.c_str());
    std::abort();
}

bool some_option_has(const std::vector<std::string>& arguments, char letter) {
    for (const std::string& argument : arguments) {
        if (argument.size() > 1 && argument[0] == '-' &&
            argument.find(letter) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A byte that ends a name: a vertical bar or a quote, unless it is the
// second byte of a double-byte (Shift-JIS) character, paired from the start.
bool holds_a_cut_byte(const std::string& name) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[i]); };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char first = byte(i);
        const bool leads = (first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC);
        if (leads && i + 1 < name.size()) {
            const unsigned char second = byte(i + 1);
            if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFC)) {
                ++i;
                continue;
            }
        }
        if (first == '|' || first == '"' || first == '\'') {
            return true;
        }
    }
    return false;
}

bool inside_some_argument(const std::vector<std::string>& arguments, const std::string& name) {
    for (const std::string& argument : arguments) {
        if (argument.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void check_settings(const RunSettings& settings, const std::vector<std::string>& arguments) {
    const std::size_t inputs = settings.input_names.size();
    if (settings.step_texts.size() != inputs ||
        settings.input_count() != static_cast<int>(inputs)) {
        fail("input names and step texts differ in number");
    }
    if (inputs > arguments.size()) {
        fail("more inputs than arguments");
    }
    for (std::size_t i = 0; i < inputs; ++i) {
        const std::string& name = settings.input_names[i];
        if (name.empty() || name[0] == ' ' || holds_a_cut_byte(name)) {
            fail("input " + std::to_string(i) + " is not a cleaned name: \"" + name + "\"");
        }
        if (!inside_some_argument(arguments, name)) {
            fail("input " + std::to_string(i) + " comes from no argument: \"" + name + "\"");
        }
        if (settings.step_texts[i] != step_text_of(name)) {
            fail("input " + std::to_string(i) + " has step text \"" + settings.step_texts[i] +
                 "\" for \"" + name + "\"");
        }
    }
    const std::string expected_output =
        inputs == 0 ? std::string()
                    : output_name_of(settings.input_names[0], settings.step_texts[0]);
    if (settings.output_name != expected_output) {
        fail("output name \"" + settings.output_name + "\", expected \"" + expected_output + "\"");
    }
    if (settings.debug_mode && !some_option_has(arguments, 'v')) {
        fail("debug mode without -v");
    }
    if (settings.swap_output && !some_option_has(arguments, 's')) {
        fail("swap output without -s");
    }
    if (settings.scale_given && !some_option_has(arguments, 'f')) {
        fail("a scaling factor without -f");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // getopt's own diagnostics would flood the fuzzer's log; its results stay the same.
    opterr = 0;

    std::vector<std::string> arguments;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t stop = std::min(bytes.find('\0', start), bytes.size());
        arguments.emplace_back(bytes.substr(start, stop - start));
        start = stop + 1;
    }

    zuravavere::testing::ArgumentVector argv("zuravavere", arguments);
    try {
        const RunSettings settings = parse(argv.count(), argv.data());
        check_settings(settings, arguments);
    } catch (const zuravavere::ToolExit& exit) {
        const bool on_standard_output = exit.stream() == zuravavere::ConsoleStream::standard_output;
        // -1 on standard error: -a or -r; -1 on standard output: getopt refused an option.
        const bool unknown_letter =
            !on_standard_output && exit.text().ends_with("riviro : unKnown option\n");
        const bool refused_by_getopt =
            on_standard_output && exit.text() == zuravavere::usage_text();
        const bool fits = exit.status() == -1
                              ? unknown_letter || refused_by_getopt
                              : on_standard_output && (exit.status() == 0 || exit.status() == 1);
        if (!fits) {
            fail("command line ended with status " + std::to_string(exit.status()) + ": " +
                 exit.text());
        }
    }
    return 0;
}
