// Converts arbitrary bytes as a one-input run and checks the result against
// the reference reader: a file both accept must give exactly the records the
// reference reads; a file either refuses must make the converter fail with
// status 1 or -1 and leave no output bytes.
#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/tool_exit.h"
#include "front_end/driver.h"
#include "front_end/run_settings.h"
#include "reference_reader.h"

namespace {

// What the converter did with one input.
struct ConversionOutcome {
    int status = 0;                   // 0 on success, else the exit status
    bool on_standard_output = false;  // where a failure's message belongs
    std::string message;
    std::string console;  // every line printed before the end
};

// The library's only contact point: one input, one output, one step number,
// converted on THREADS parser threads (1: the one-thread reader).
ConversionOutcome convert_one(const std::string& input_path, const std::string& output_path,
                              const char* step_text, int threads) {
    zuravavere::RunSettings settings;
    settings.debug_mode = true;  // the trace lines are code paths too
    settings.input_names = {input_path};
    settings.step_texts = {step_text};
    settings.output_name = output_path;
    settings.threads = threads;
    ConversionOutcome outcome;
    char* console_text = nullptr;
    std::size_t console_size = 0;
    std::FILE* console = ::open_memstream(&console_text, &console_size);
    if (console == nullptr) {
        std::perror("fuzz_conversion: open_memstream");
        std::abort();
    }
    try {
        outcome.status = zuravavere::run_conversion(settings, zuravavere::ConsoleSetup{console});
    } catch (const zuravavere::ToolExit& exit) {
        outcome.status = exit.status();
        outcome.on_standard_output = exit.stream() == zuravavere::ConsoleStream::standard_output;
        outcome.message = exit.text();
    }
    std::fclose(console);
    outcome.console.assign(console_text, console_size);
    std::free(console_text);
    return outcome;
}

constexpr const char* kStepText = "42";
constexpr std::int32_t kStepNumber = 42;

struct Workspace {
    std::filesystem::path folder;
    std::string input;
    std::string output;
};

void remove_workspace();

Workspace& workspace() {
    static Workspace space = [] {
        Workspace made;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zuravavere_fuzz_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("fuzz_conversion: mkdtemp");
            std::abort();
        }
        made.folder = pattern;
        made.input = (made.folder / "in_42.ztp").string();
        made.output = (made.folder / "in__bin.ztp").string();
        return made;
    }();
    static const bool cleanup_registered = std::atexit(remove_workspace) == 0;
    (void)cleanup_registered;
    return space;
}

void remove_workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(workspace().folder, ignored);
}

// libFuzzer keeps the failing input itself; the work folder would outlive abort.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "\nfuzz_conversion: %s\n", what.c_str());
    remove_workspace();
    std::abort();
}

void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) {
        fail("cannot write the input file " + path);
    }
}

std::optional<std::vector<unsigned char>> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

// Reads the output's little-endian words and fixed text fields in order.
class OutputCursor {
  public:
    explicit OutputCursor(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    std::uint32_t word() {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | bytes_.at(offset_ + static_cast<std::size_t>(i));
        }
        offset_ += 4;
        return value;
    }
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
    const std::size_t offset = out.offset();
    const std::uint32_t found = out.word();
    if (found != expected) {
        fail(what + " at byte " + std::to_string(offset) + ": expected " + hex_word(expected) +
             ", found " + hex_word(found));
    }
}

bool same_float(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) || (a != a && b != b);
}

void check_output(const zuravavere::fuzz::ReferenceStep& step,
                  const std::vector<unsigned char>& bytes) {
    const std::size_t labels = step.labels.size();
    const std::size_t points = static_cast<std::size_t>(step.point_count);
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
    expect_word(out, static_cast<std::uint32_t>(kStepNumber), "step number");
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
        for (std::size_t v = 0; v < per_point; ++v) {
            expect_word(out, std::bit_cast<std::uint32_t>(step.values[p * per_point + v]),
                        "point " + std::to_string(p + 1) + " value " + std::to_string(v));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Workspace& space = workspace();
    ::unlink(space.output.c_str());
    write_file(space.input, data, size);

    // Threads change nothing: the same console, status and bytes. The same
    // paths both times, so that even their text may stand in the input.
    const ConversionOutcome threaded = convert_one(space.input, space.output, kStepText, 3);
    const std::optional<std::vector<unsigned char>> threaded_output = read_file(space.output);
    ::unlink(space.output.c_str());
    const ConversionOutcome outcome = convert_one(space.input, space.output, kStepText, 1);
    if (threaded.status != outcome.status || threaded.message != outcome.message ||
        threaded.console != outcome.console || threaded_output != read_file(space.output)) {
        fail("three threads differ from one: status " + std::to_string(threaded.status) + " / " +
             std::to_string(outcome.status) + ", message \"" + threaded.message + "\" / \"" +
             outcome.message + "\"");
    }
    std::string refusal;
    const std::optional<zuravavere::fuzz::ReferenceStep> reference =
        zuravavere::fuzz::read_reference(
            std::string_view(reinterpret_cast<const char*>(data), size), &refusal);
    const std::optional<std::vector<unsigned char>> output = read_file(space.output);

    if (outcome.status == 0) {
        if (!reference) {
            fail("the converter accepted a file the reference reader refuses: " + refusal);
        }
        if (!output) {
            fail("the conversion succeeded but wrote no output file");
        }
        check_output(*reference, *output);
        return 0;
    }
    if (outcome.status != 1 && outcome.status != -1) {
        fail("the conversion failed with status " + std::to_string(outcome.status) + ": " +
             outcome.message);
    }
    if (outcome.on_standard_output != (outcome.status == 1)) {
        fail("status " + std::to_string(outcome.status) + " with its message on the wrong stream");
    }
    if (reference) {
        fail("the converter refused a file the reference reader accepts, status " +
             std::to_string(outcome.status) + ": " + outcome.message);
    }
    if (output && !output->empty()) {
        fail("a failed conversion left " + std::to_string(output->size()) + " output bytes");
    }
    return 0;
}
