/*
 * Runs a conversion with its console in memory, records how it ended and what it wrote, and judges
 * that record against the reference reader. The helpers walk the output from front to back through
 * one OutputCursor, so their calls must follow the file's layout. The first difference throws a
 * Mismatch, which check_output and check_conversion turn into the text they return.
 */
#include "conversion_check.h"

#include <bit>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "common/tool_exit.h"
#include "reference_reader.h"
#include "report/memory_console.h"

namespace zuravavere::testing {

namespace {

// A file that cannot be opened gives nullopt and an empty one an empty vector, so a run that left
// no file can be told apart.
std::optional<std::vector<unsigned char>> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

// The first thing found wrong; it ends the check.
struct Mismatch {
    std::string what;
};

// Mismatch has no std::exception base, so a handler for that type would let it through; it must be
// caught by name.
[[noreturn]] void fail(std::string what) {
    throw Mismatch{std::move(what)};
}

// Reads the output's little-endian words and fixed text fields in order.
class OutputCursor {
  public:
    explicit OutputCursor(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    // Starts at the highest byte and works down: the bytes 03 02 01 00 give 0, 1, 0x0102 and then
    // 0x00010203, which is 66051. at() throws if the word runs past the end.
    std::uint32_t word() {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | bytes_.at(offset_ + static_cast<std::size_t>(i));
        }
        offset_ += 4;
        return value;
    }
    // The iterators are not bounds-checked, so 80 bytes must remain at the offset; expect_output
    // compares the total size before it reads a field.
    std::string field80() {
        std::string text(bytes_.begin() + static_cast<std::ptrdiff_t>(offset_),
                         bytes_.begin() + static_cast<std::ptrdiff_t>(offset_ + 80));
        offset_ += 80;
        return text;
    }
    std::size_t offset() const { return offset_; }

  private:
    const std::vector<unsigned char>& bytes_;
    std::size_t offset_ = 0;
};

// Cuts or zero-pads to 80 bytes: "u" becomes one letter and 79 nulls, and a name of 80 or more has
// no terminator.
std::string field80_of(const std::string& text) {
    std::string field = text.substr(0, 80);
    field.resize(80, '\0');
    return field;
}

std::string hex_word(std::uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", word);
    return text;
}

void expect_word(OutputCursor& out, std::uint32_t expected, const std::string& what) {
    // Taken before word() moves the cursor on, so the message names the byte where the word
    // starts.
    const std::size_t offset = out.offset();
    const std::uint32_t found = out.word();
    if (found != expected) {
        fail(what + " at byte " + std::to_string(offset) + ": expected " + hex_word(expected) +
             ", found " + hex_word(found));
    }
}

// Two NaNs match whatever their payloads, while -0 and 0 differ.
bool same_float(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) || (a != a && b != b);
}

void expect_output(const ReferenceStep& step, std::int32_t step_number,
                   const std::vector<unsigned char>& bytes) {
    const std::size_t labels = step.labels.size();
    const std::size_t points = static_cast<std::size_t>(step.point_count);
    // The 96 bytes are the magic, the 80-byte format name and three words; the 12 are step number,
    // TIME and TOTAL_PTCL; a point has its number, three values and one more per label. Two labels
    // and 3 points give 96 + 160 + 12 + 3 * 24 = 340.
    const std::size_t expected_size = 96 + 80 * labels + 12 + points * (16 + 4 * labels);
    if (bytes.size() != expected_size) {
        fail("output has " + std::to_string(bytes.size()) + " bytes, expected " +
             std::to_string(expected_size) + " for " + std::to_string(labels) + " variables and " +
             std::to_string(points) + " points");
    }
    OutputCursor out(bytes);
    expect_word(out, 66051, "magic");
    if (out.field80() != field80_of("VIDUVOZADIV")) {
        fail("format name field differs");
    }
    expect_word(out, 1, "major version");
    expect_word(out, 1, "minor version");
    expect_word(out, static_cast<std::uint32_t>(labels), "variable count");
    for (std::size_t i = 0; i < labels; ++i) {
        if (out.field80() != field80_of(step.labels[i])) {
            fail("variable name " + std::to_string(i) + " differs from \"" + step.labels[i] + "\"");
        }
    }
    expect_word(out, static_cast<std::uint32_t>(step_number), "step number");
    const std::size_t time_offset = out.offset();
    const float time = std::bit_cast<float>(out.word());
    if (!same_float(time, step.time_mean)) {
        fail("TIME at byte " + std::to_string(time_offset) + ": expected " +
             hex_word(std::bit_cast<std::uint32_t>(step.time_mean)) + ", found " +
             hex_word(std::bit_cast<std::uint32_t>(time)));
    }
    expect_word(out, static_cast<std::uint32_t>(points), "TOTAL_PTCL");
    const std::size_t per_point = 3 + labels;
    for (std::size_t p = 0; p < points; ++p) {
        expect_word(out, static_cast<std::uint32_t>(p + 1), "particle number");
        // Values lie point after point: with two labels per_point is 5, so value 2 of the second
        // point is values[7]. Bits are compared, so a NaN must keep its payload here, unlike in
        // TIME.
        for (std::size_t v = 0; v < per_point; ++v) {
            expect_word(out, std::bit_cast<std::uint32_t>(step.values[p * per_point + v]),
                        "point " + std::to_string(p + 1) + " value " + std::to_string(v));
        }
    }
}

void check_against_reference(std::string_view input, std::int32_t step_number,
                             const ConversionOutcome& outcome) {
    std::string refusal;
    const std::optional<ReferenceStep> reference = read_reference(input, &refusal);
    if (outcome.status == 0) {
        if (!reference) {
            fail("the converter accepted a file the reference reader refuses: " + refusal);
        }
        if (!outcome.output) {
            fail("the conversion succeeded but wrote no output file");
        }
        expect_output(*reference, step_number, *outcome.output);
        return;
    }
    if (outcome.status != 1 && outcome.status != -1) {
        fail("the conversion failed with status " + std::to_string(outcome.status) + ": " +
             outcome.message);
    }
    // A convert function that merely returns 1 fails here too, because capture_conversion sets the
    // flag only from a ToolExit.
    if (outcome.on_standard_output != (outcome.status == 1)) {
        fail("status " + std::to_string(outcome.status) + " with its message on the wrong stream");
    }
    if (reference) {
        fail("the converter refused a file the reference reader accepts, status " +
             std::to_string(outcome.status) + ": " + outcome.message);
    }
    // A missing file and an empty one both count as no output.
    if (outcome.output && !outcome.output->empty()) {
        fail("a failed conversion left " + std::to_string(outcome.output->size()) +
             " output bytes");
    }
}

}  // namespace

// The unlink comes first so that a file from an earlier run cannot pass for this run's output.
// Exceptions other than ToolExit go on to the caller.
ConversionOutcome capture_conversion(const std::string& output_path,
                                     const std::function<int(std::FILE* console)>& convert) {
    ::unlink(output_path.c_str());
    ConversionOutcome outcome;
    {
        MemoryConsole console;
        try {
            outcome.status = convert(console.file());
        } catch (const ToolExit& exit) {
            outcome.status = exit.status();
            outcome.on_standard_output = exit.stream() == ConsoleStream::standard_output;
            outcome.message = exit.text();
        }
        // Read after the try, so that lines printed before a ToolExit are kept.
        outcome.console = console.text();
    }
    outcome.output = read_file(output_path);
    return outcome;
}

std::string check_output(const ReferenceStep& step, std::int32_t step_number,
                         const std::vector<unsigned char>& output) {
    try {
        expect_output(step, step_number, output);
    } catch (const Mismatch& mismatch) {
        return mismatch.what;
    }
    return "";
}

std::string check_conversion(std::string_view input, std::int32_t step_number,
                             const ConversionOutcome& one_thread,
                             const ConversionOutcome& threaded) {
    // Threads change nothing: the same console, status and bytes.
    if (threaded.status != one_thread.status || threaded.message != one_thread.message ||
        threaded.console != one_thread.console || threaded.output != one_thread.output) {
        return "threads change the outcome: status " + std::to_string(threaded.status) + " / " +
               std::to_string(one_thread.status) + ", message \"" + threaded.message + "\" / \"" +
               one_thread.message + "\"";
    }
    try {
        // One check serves both outcomes, as their status, message, console and output have just
        // been found equal.
        check_against_reference(input, step_number, one_thread);
    } catch (const Mismatch& mismatch) {
        return mismatch.what;
    }
    return "";
}

}  // namespace zuravavere::testing
