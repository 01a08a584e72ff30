#include "reader/header_reader.h"

#include <cstring>
#include <string_view>

#include "common/tool_exit.h"
#include "reader/input_bounds.h"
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
// all whitespace after it. ITEM names it in messages ("a tag count").
SectionCount read_section_count(TextSource& input, const ReadContext& context,
                                std::string_view item) {
    input.skip_whitespace();
    SectionCount count{0, input.line_number()};
    switch (read_integer(input, count.value, kMaxHeaderItemBytes, IntegerRule::non_negative)) {
        case FieldRead::ok:
            break;
        case FieldRead::malformed:
            expected_but_found(context, line_at_cursor(input), item, found_at_cursor(input));
        case FieldRead::too_long:
            item_too_long(context, input.line_number(), item, kMaxHeaderItemBytes);
    }
    input.skip_whitespace();
    return count;
}

// A heading line, whose text is ignored: at the end of the input, none.
void read_heading_line(TextSource& input, const ReadContext& context, std::string& line) {
    if (input.read_line(line, kMaxHeaderItemBytes) == TextSource::LineRead::too_long) {
        item_too_long(context, input.line_number(), "a heading line", kMaxHeaderItemBytes);
    }
}

// What a section's lines are called in messages.
struct SectionLines {
    std::string_view plural;  // "tag lines"
    std::string_view one;     // "a tag line"
};

// One line of a section announced by COUNT; the input may not end before it.
void read_section_line(TextSource& input, const ReadContext& context, const SectionCount& count,
                       std::int32_t index, const SectionLines& what, std::string& line) {
    switch (input.read_line(line, kMaxHeaderItemBytes)) {
        case TextSource::LineRead::line:
            return;
        case TextSource::LineRead::end_of_input:
            input_error(context.input_name, count.line,
                        "expected " + count_text(count.value, what.plural, index));
        case TextSource::LineRead::too_long:
            item_too_long(context, input.line_number(), what.one, kMaxHeaderItemBytes);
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
    // An item longer than its bound makes a header that cannot be read.
    const bool header_read =
        input.read_word(step.part_name, kMaxHeaderItemBytes) &&
        read_integer(input, step.major_version, kMaxHeaderItemBytes) == FieldRead::ok &&
        read_integer(input, step.minor_version, kMaxHeaderItemBytes, IntegerRule::saturating) ==
            FieldRead::ok;
    context.report.trace_heading(step.part_name, step.major_version, step.minor_version);
    if (!header_read || (step.major_version != 1 && step.major_version != 2)) {
        format_error(kNotParticleFile);
    }
    input.skip_whitespace();

    std::string line;
    if (step.major_version == 2) {
        read_heading_line(input, context, line);
        const SectionCount tag_count = read_section_count(input, context, "a tag count");
        context.report.trace_tag_count(tag_count.value);
        for (std::int32_t i = 0; i < tag_count.value; ++i) {
            read_section_line(input, context, tag_count, i, {"tag lines", "a tag line"}, line);
            // Tags are shown, never written: none is kept.
            context.report.trace_tag(i, line);
        }
    }

    read_heading_line(input, context, line);
    const SectionCount label_count = read_section_count(input, context, "a variable count");
    step.label_count = label_count.value;
    context.report.trace_label_count(step.label_count);
    if (label_count.value > kMaxVariables) {
        input_error(context.input_name, label_count.line,
                    "expected at most " + std::to_string(kMaxVariables) + " variables, found " +
                        std::to_string(label_count.value));
    }
    step.time_label = -1;
    for (std::int32_t i = 0; i < step.label_count; ++i) {
        read_section_line(input, context, label_count, i,
                          {"variable names", "a variable name line"}, line);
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
