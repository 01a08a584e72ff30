#include "reader/header_reader.h"

#include <cstring>
#include <string_view>

#include "common/tool_exit.h"
#include "reader/input_error.h"

namespace zuravavere {

namespace {

constexpr const char* kNotParticleFile = "This file may not be a ZOLTRACE Particle Path(*.ztp)\n";
constexpr const char* kNoTimeVariable = "Error: input ASCII *.ztp does not have \"TIME\" values.\n";
constexpr std::string_view kTimeWord = "time";
constexpr std::string_view kTimeSuffix = "(ZTP)";

struct SectionCount {
    std::int32_t value;
    std::int64_t line;  // where the count stands, for a section that ends early
};

// A count of a header section, "%d " in the file: a non-negative integer and
// all whitespace after it.
SectionCount read_section_count(TextSource& input, const ReadContext& context,
                                std::string_view expected) {
    input.skip_whitespace();
    SectionCount count{0, input.line_number()};
    if (!read_integer(input, count.value, IntegerRule::non_negative)) {
        expected_but_found(context, line_at_cursor(input), expected, found_at_cursor(input));
    }
    input.skip_whitespace();
    return count;
}

// One line of a section announced by COUNT; the input may not end before it.
void read_section_line(TextSource& input, const ReadContext& context, const SectionCount& count,
                       std::int32_t index, std::string_view what, std::string& line) {
    if (!input.read_line(line)) {
        input_error(context.input_name, count.line,
                    "expected " + count_text(count.value, what, index));
    }
}

}  // namespace

void trim_blanks(std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(" \n\r");
    text = text.substr(first, last == std::string::npos || last < first ? 0 : last - first + 1);
}

void lowercase_in_place(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

void read_step_header(TextSource& input, ParticleStep& step, const ReadContext& context) {
    const bool header_read = input.read_word(step.part_name) &&
                             read_integer(input, step.major_version) &&
                             read_integer(input, step.minor_version, IntegerRule::saturating);
    context.report.trace_heading(step.part_name, step.major_version, step.minor_version);
    if (!header_read || (step.major_version != 1 && step.major_version != 2)) {
        format_error(kNotParticleFile);
    }
    input.skip_whitespace();

    std::string line;
    if (step.major_version == 2) {
        input.read_line(line);  // heading
        const SectionCount tag_count = read_section_count(input, context, "a tag count");
        context.report.trace_tag_count(tag_count.value);
        for (std::int32_t i = 0; i < tag_count.value; ++i) {
            read_section_line(input, context, tag_count, i, "tag lines", line);
            // Tags are shown, never written: none is kept.
            context.report.trace_tag(i, line);
        }
    }

    input.read_line(line);  // heading
    const SectionCount label_count = read_section_count(input, context, "a variable count");
    step.label_count = label_count.value;
    context.report.trace_label_count(step.label_count);
    step.time_label = -1;
    for (std::int32_t i = 0; i < step.label_count; ++i) {
        read_section_line(input, context, label_count, i, "variable names", line);
        // A name ends at a NUL byte, as it does in the debug line.
        line.resize(std::strlen(line.c_str()));
        trim_blanks(line);
        lowercase_in_place(line);
        if (line.find(kTimeWord) != std::string::npos) {
            line.append(kTimeSuffix);
            step.time_label = i;
        }
        context.report.trace_label(i, line);
        step.labels.push_back(line);
    }
    if (step.time_label < 0) {
        format_error(kNoTimeVariable);
    }
}

}  // namespace zuravavere
