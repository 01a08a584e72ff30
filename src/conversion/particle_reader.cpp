/*
 * Turns the text of one input into a step description and binary point records. read_step_header()
 * must run first: it sets the version, the label count and the index of the time label, from which
 * stream_step_points() derives the layout of a point line. Both work on one text source whose
 * buffer is refilled as it runs out, so a number at the buffer's end is not trusted until more
 * text is read or the input is exhausted. Errors leave the cursor at the offending text, which is
 * then quoted with its line number.
 */
#include "conversion/particle_reader.h"

#include <cinttypes>
#include <cstring>
#include <limits>
#include <string>

#include "common/tool_exit.h"
#include "conversion/input_error.h"
#include "conversion/number_reader.h"
#include "conversion/step_time.h"

namespace zuravavere {

namespace {

constexpr std::size_t kFoundPreview = 32;
constexpr const char* kNotParticleFile = "This file may not be a ZOLTRACE Particle Path(*.ztp)\n";
constexpr const char* kNoTimeVariable = "Error: input ASCII *.ztp does not have \"TIME\" values.\n";
constexpr std::string_view kTimeWord = "time";
constexpr std::string_view kTimeSuffix = "(ZTP)";

inline bool is_digit(char c) noexcept {
    return static_cast<unsigned char>(c - '0') < 10;
}

// The rules differ in what they refuse: `any` takes the full 32-bit range, `non_negative` also
// refuses values below zero, and `saturating` clamps a value that is too large instead of failing.
// The last is used for the minor version, so a huge one does not reject the input.
enum class IntegerRule { any, non_negative, saturating };

// Reads an integer at the cursor, after any whitespace, the way "%d" does. On
// failure, and for a negative value that is not allowed, the cursor stays at it.
IntegerStatus read_integer(TextSource& input, std::int32_t& value,
                           IntegerRule rule = IntegerRule::any) {
    input.skip_whitespace();
    // The digits must lie whole in the buffer before they are parsed: "12" at its end with "34"
    // still to come would read as 12. Each round starts again from the cursor, as a refill can
    // change both pointers.
    for (;;) {
        input.ensure_lookahead();
        const char* end = input.limit();
        const char* p = input.cursor();
        if (p < end && (*p == '+' || *p == '-')) {
            ++p;
        }
        while (p < end && is_digit(*p)) {
            ++p;
        }
        if (p < end || input.exhausted()) {
            break;
        }
        input.fill_more();
    }
    std::int32_t read_value = 0;
    const IntegerResult result =
        rule == IntegerRule::saturating
            ? read_int32_saturating(input.cursor(), input.limit(), read_value)
            : read_int32(input.cursor(), input.limit(), read_value);
    // An integer out of range is also returned as not_a_number, so callers need to compare with ok
    // alone. Neither the value nor the cursor has changed by then.
    if (result.status != IntegerStatus::ok ||
        (read_value < 0 && rule == IntegerRule::non_negative)) {
        return IntegerStatus::not_a_number;
    }
    value = read_value;
    input.set_cursor(result.end);
    return IntegerStatus::ok;
}

// The line an error at the cursor names: at the end of the input, its last line.
std::int64_t line_at_cursor(TextSource& input) {
    return input.peek() < 0 ? input.last_line_number() : input.line_number();
}

std::string found_at_cursor(TextSource& input) {
    // An empty preview by itself does not show whether the input has ended; peek() settles that.
    const std::string text = input.preview_line(kFoundPreview);
    return describe_found(text, text.empty() && input.peek() < 0);
}

[[noreturn]] void expected_but_found(const ReadContext& context, std::int64_t line,
                                     std::string_view expected, const std::string& found) {
    std::string what = "expected ";
    what.append(expected);
    what.append(", found ");
    what.append(found);
    input_error(context.input_name, line, what);
}

struct SectionCount {
    std::int32_t value;
    std::int64_t line;  // where the count stands, for a section that ends early
};

// A count of a header section, "%d " in the file: a non-negative integer and
// all whitespace after it.
SectionCount read_section_count(TextSource& input, const ReadContext& context,
                                std::string_view expected) {
    // Skipped before the line number is taken, so that it is the line of the count and not of
    // blank lines before it.
    input.skip_whitespace();
    SectionCount count{0, input.line_number()};
    if (read_integer(input, count.value, IntegerRule::non_negative) != IntegerStatus::ok) {
        expected_but_found(context, line_at_cursor(input), expected, found_at_cursor(input));
    }
    // Takes the line end as well, so the next read_line() starts at the first entry of the
    // section.
    input.skip_whitespace();
    return count;
}

void debug_print(const ReadContext& context, const char* format, auto... values) {
    if (context.debug_mode) {
        std::fprintf(context.console, format, values...);
    }
}

// The tail of a message whose "expected " the caller adds: 5, "tag lines" and 2 give "5 tag lines,
// found 2".
std::string count_text(std::int32_t expected, std::string_view what, std::int32_t found) {
    return std::to_string(expected) + " " + std::string(what) + ", found " + std::to_string(found);
}

}  // namespace

void trim_blanks(std::string& text) {
    // Spaces alone are removed in front, but also line feeds and carriage returns at the back;
    // tabs stay. In "  Time \r\n" the first kept index is 2 and the last is 5, so four characters
    // remain.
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
        // ASCII letters alone, whatever the locale. The search for the time label depends on it to
        // match "TIME" and "Time" alike.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

void read_step_header(TextSource& input, ParticleStep& step, const ReadContext& context) {
    // Reading stops at the first part that fails, and the later fields keep what they held. The
    // debug lines come before the check, so they show these values for a rejected input too.
    const bool header_read =
        input.read_word(step.part_name) &&
        read_integer(input, step.major_version) == IntegerStatus::ok &&
        read_integer(input, step.minor_version, IntegerRule::saturating) == IntegerStatus::ok;
    debug_print(context, "PART: %s\n", step.part_name.c_str());
    debug_print(context, "MAJOR_VERSION_BIN: %d\n", step.major_version);
    debug_print(context, "MINOR_VERSION: %d\n", step.minor_version);
    if (!header_read || (step.major_version != 1 && step.major_version != 2)) {
        format_error(kNotParticleFile);
    }
    input.skip_whitespace();

    std::string line;
    if (step.major_version == 2) {
        // The result can be ignored: if the input ends here, reading the count that follows
        // reports it.
        input.read_line(line);  // heading
        const SectionCount tag_count = read_section_count(input, context, "a tag count");
        debug_print(context, "NTAG: %d\n", tag_count.value);
        for (std::int32_t i = 0; i < tag_count.value; ++i) {
            // When the section is cut short, i is the number of lines that were there, and the
            // error names the line of the count that promised more.
            if (!input.read_line(line)) {
                input_error(context.input_name, tag_count.line,
                            "expected " + count_text(tag_count.value, "tag lines", i));
            }
            debug_print(context, "LTAG[%d]: %s", i, line.c_str());
            step.tags.push_back(line);
        }
    }

    input.read_line(line);  // heading
    const SectionCount label_count = read_section_count(input, context, "a variable count");
    step.label_count = label_count.value;
    debug_print(context, "NLABEL: %d\n", step.label_count);
    step.time_label = -1;
    for (std::int32_t i = 0; i < step.label_count; ++i) {
        if (!input.read_line(line)) {
            input_error(context.input_name, label_count.line,
                        "expected " + count_text(step.label_count, "variable names", i));
        }
        // A name ends at a NUL byte, as it does in the debug line.
        line.resize(std::strlen(line.c_str()));
        trim_blanks(line);
        lowercase_in_place(line);
        // The word may stand anywhere in the name, so "Lifetime" becomes "lifetime(ZTP)". If
        // several names match, each gets the suffix and the last one sets the index.
        if (line.find(kTimeWord) != std::string::npos) {
            line.append(kTimeSuffix);
            step.time_label = i;
        }
        debug_print(context, "LLVER[%d]: %s", i, line.c_str());
        step.labels.push_back(line);
    }
    // Past this check there is at least one label and time_label lies in 0 to label_count - 1,
    // which the point reader relies on.
    if (step.time_label < 0) {
        format_error(kNoTimeVariable);
    }
}

namespace {

// Reads the next number of a point line when the fast path could not: the
// buffer ended inside or before it. Leaves the cursor at the number and
// returns its end, or nullptr when no number stands there.
[[gnu::noinline]] const char* read_float_across_refill(TextSource& input, const char* at,
                                                       float& value) {
    input.set_cursor(at);
    for (;;) {
        const char* p = input.cursor();
        const char* end = input.limit();
        while (p < end && is_inline_whitespace(static_cast<unsigned char>(*p))) {
            ++p;
        }
        // Blanks are given up before a refill, so the cursor stands at the number itself when this
        // returns.
        input.set_cursor(p);
        if (p == end) {
            if (!input.fill_more()) {
                return nullptr;
            }
            continue;
        }
        const char* number_end = read_float(p, end, value);
        // A number that touches the limit may go on, as "1.5" before "e3". A failed one may be
        // merely cut, as "-" before "5", but only while fewer than kLookahead bytes are at hand;
        // with more, the failure is final.
        const bool may_go_on =
            number_end == nullptr ? end - p < TextSource::kLookahead : number_end == end;
        if (may_go_on && !input.exhausted()) {
            input.fill_more();
            continue;
        }
        return number_end;
    }
}

// Skips whitespace up to a line feed or the end of the input; true at either.
bool at_line_end_after_blanks(TextSource& input) {
    for (;;) {
        const char* p = input.cursor();
        const char* end = input.limit();
        while (p < end && is_inline_whitespace(static_cast<unsigned char>(*p))) {
            ++p;
        }
        input.set_cursor(p);
        if (p < end) {
            // Any other character leaves the cursor on it, for the caller to read or quote.
            return *p == '\n';
        }
        if (!input.fill_more()) {
            // The end of the input counts as a line end, so the last line needs no line feed.
            return true;
        }
    }
}

// Does nothing at the end of the input. A line feed stepped over by hand has to be counted too, or
// later errors would name the wrong line.
void consume_line_end(TextSource& input) {
    if (input.peek() == '\n') {
        input.set_cursor(input.cursor() + 1);
        input.count_line_feed();
    }
}

[[noreturn, gnu::noinline]] void point_line_error(TextSource& input, const ReadContext& context,
                                                  std::int64_t values_per_point,
                                                  std::int64_t values_found) {
    // There are three outcomes. With 7 numbers expected, a line of 5 reports "found 5" and a line
    // of 9 reports "found 9". Where text that is no number stands in the way, the message quotes
    // that text instead.
    const std::int64_t line = input.line_number();
    const std::string expected = std::to_string(values_per_point) + " numbers on a point line";
    if (values_found < values_per_point && at_line_end_after_blanks(input)) {
        input_error(context.input_name, line,
                    "expected " + expected + ", found " + std::to_string(values_found));
    }
    if (values_found >= values_per_point) {
        // Taken now, because the counting below moves the cursor away from the first unexpected
        // text.
        const std::string after_expected = found_at_cursor(input);
        // Count what stands beyond the expected numbers, while it is numbers.
        std::int64_t found = values_found;
        float ignored = 0.0f;
        const char* next = nullptr;
        while (!at_line_end_after_blanks(input) &&
               (next = read_float_across_refill(input, input.cursor(), ignored)) != nullptr) {
            input.set_cursor(next);
            ++found;
        }
        // All the surplus was numbers, so their total says more than a quotation; otherwise the
        // text saved above is quoted.
        if (at_line_end_after_blanks(input)) {
            input_error(context.input_name, line,
                        "expected " + expected + ", found " + std::to_string(found));
        }
        expected_but_found(
            context, line,
            "the end of the point line after " + std::to_string(values_per_point) + " numbers",
            after_expected);
    }
    expected_but_found(context, line, "a number on a point line", found_at_cursor(input));
}

// Sums of the time variable in file order: the single-precision one the
// format has always used, and a double one that stays right on large files.
struct TimeSums {
    float single = 0.0f;
    double precise = 0.0;
};

// Reads one point line and writes its particle record. False when the input
// ends before the line.
bool read_point(TextSource& input, BinaryOutput& output, std::int32_t particle_number,
                std::int64_t values_per_point, std::int64_t time_index, TimeSums& time_sums,
                const ReadContext& context) {
    // Both are local copies, kept for speed inside the loops. Before a refill p must be stored
    // with set_cursor(), and afterwards both must be fetched again, as the old pointers may no
    // longer hold.
    const char* p = input.cursor();
    const char* end = input.limit();
    for (;;) {
        // Blank lines before a point are passed over here and still counted.
        while (p < end && is_whitespace(static_cast<unsigned char>(*p))) {
            if (*p == '\n') {
                input.count_line_feed();
            }
            ++p;
        }
        if (p < end) {
            break;
        }
        input.set_cursor(p);
        // Nothing has been written yet, so an input that ends here leaves no partial record
        // behind.
        if (!input.fill_more()) {
            return false;
        }
        p = input.cursor();
        end = input.limit();
    }

    output.put_int32(particle_number);
    for (std::int64_t v = 0; v < values_per_point; ++v) {
        // Topping up early lets an ordinary number lie whole in the buffer and keeps the slow path
        // rare. Whether the refill brought anything need not be checked, since the code below
        // copes with a short buffer.
        if (end - p < TextSource::kLookahead && !input.exhausted()) [[unlikely]] {
            input.set_cursor(p);
            input.fill_more();
            p = input.cursor();
            end = input.limit();
        }
        // Stops at a line feed, so a line with too few numbers is an error and does not borrow
        // from the next line.
        while (p < end && is_inline_whitespace(static_cast<unsigned char>(*p))) {
            ++p;
        }
        float value;
        const char* number_end = read_float(p, end, value);
        // A number that reaches the limit may be cut off, so it is read again from its start. At
        // the true end of the input the slow path accepts it as it stands.
        if (number_end == nullptr || number_end == end) [[unlikely]] {
            number_end = read_float_across_refill(input, p, value);
            if (number_end == nullptr) {
                point_line_error(input, context, values_per_point, v);
            }
            // The returned end belongs to the refilled buffer, so the limit must be fetched again
            // before the two are compared.
            end = input.limit();
        }
        p = number_end;
        if (v == time_index) {
            time_sums.single += value;
            time_sums.precise += value;
        }
        output.put_float32(value);
    }

    while (p < end && is_inline_whitespace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    // The usual case: the line feed is already in the buffer. Otherwise the blanks ran up to the
    // limit or something else follows the last number, and the slower check below tells which.
    if (p < end && *p == '\n') [[likely]] {
        input.set_cursor(p + 1);
        input.count_line_feed();
        return true;
    }
    input.set_cursor(p);
    if (!at_line_end_after_blanks(input)) {
        point_line_error(input, context, values_per_point, values_per_point);
    }
    consume_line_end(input);
    return true;
}

// After a point count (and tag): only whitespace up to the line end.
void finish_count_line(TextSource& input, const ReadContext& context, bool has_tags) {
    if (!at_line_end_after_blanks(input)) {
        expected_but_found(context, input.line_number(),
                           has_tags ? "the end of the line after the tag number"
                                    : "the end of the line after the point count",
                           found_at_cursor(input));
    }
    consume_line_end(input);
}

}  // namespace

void stream_step_points(TextSource& input, ParticleStep& step, BinaryOutput& output,
                        const ReadContext& context) {
    // Three values precede the labelled ones. With 4 labels and time_label 1, a line has 7 values
    // and the time is the one at index 4. The sums are done in 64 bits because a label count near
    // the 32-bit limit would overflow.
    const std::int64_t values_per_point = 3 + std::int64_t{step.label_count};
    const std::int64_t time_index = 3 + std::int64_t{step.time_label};
    const bool has_tags = step.major_version == 2;
    std::int64_t points = 0;
    TimeSums time_sums;

    // Each round handles one path: its count line, then that many point lines. The input may end
    // cleanly between two paths.
    for (;;) {
        input.skip_whitespace();
        if (input.peek() < 0) {
            break;
        }
        // Kept for the error about a path that ends early, which names the line of its count.
        const std::int64_t count_line = input.line_number();
        std::int32_t path_points = 0;
        if (read_integer(input, path_points, IntegerRule::non_negative) != IntegerStatus::ok) {
            expected_but_found(context, count_line, "a point count", found_at_cursor(input));
        }
        if (has_tags) {
            input.skip_whitespace();
            if (input.peek() < 0) {
                // A last count may stand bare: it announces nothing, whatever its value.
                break;
            }
            std::int32_t tag = 0;
            if (read_integer(input, tag) != IntegerStatus::ok) {
                expected_but_found(context, input.line_number(), "a tag number",
                                   found_at_cursor(input));
            }
        }
        finish_count_line(input, context, has_tags);
        for (std::int32_t i = 0; i < path_points; ++i) {
            const std::int64_t point_line = input.line_number();
            // Numbering starts at 1 and runs on across paths: after a path of 3 points the next
            // one begins with 4.
            if (!read_point(input, output, static_cast<std::int32_t>(points + 1), values_per_point,
                            time_index, time_sums, context)) {
                // This leaves the inner loop alone; the outer one then meets the end of the input
                // and stops.
                if (i == 0) {
                    // A last count followed only by whitespace announces nothing.
                    break;
                }
                input_error(context.input_name, count_line,
                            "expected " + count_text(path_points, "points in the path", i));
            }
            // The counter has 64 bits so that it can pass the limit and be caught. Point
            // 2147483648 is already written by then, which leaves the removal of the unfinished
            // block to the caller.
            if (++points > std::numeric_limits<std::int32_t>::max()) {
                input_error(context.input_name, point_line,
                            "expected at most 2147483647 points in a file, found more");
            }
        }
    }

    // Fits, because the loop above fails before the count can exceed 32 bits.
    step.point_count = static_cast<std::int32_t>(points);
    step.time_sum = time_sums.single;
    // The count may be 0 here, when no point follows the header.
    step.time_mean = step_time(time_sums.single, time_sums.precise, points);
}

}  // namespace zuravavere
