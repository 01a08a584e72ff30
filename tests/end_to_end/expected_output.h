// What a run should leave behind: the console lines the tool prints, and the
// binary particle files of the runs used most, built field by field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run_tool.h"
#include "support/particle_file_builder.h"

namespace zuravavere::end_to_end {

// x, y, z, then one value per variable.
using Point = std::vector<float>;
using testing::ParticleFileBuilder;

inline const std::string kUsage =
    "ZURAVAVERE V1.0 \n"
    "usage : zuravavere OPT [IN-FILE [IN-FILE...]]\n\n"
    "OPT:           -? or -h      this message\n"
    "               -s            swap output\n"
    "               -v            debug mode\n"
    "               -f [rate]     scaling facter\n"
    "\n";

inline const std::string kNotParticleFile =
    "This file may not be a ZOLTRACE Particle Path(*.ztp)\n";

inline const std::string kNoTimeVariable =
    "Error: input ASCII *.ztp does not have \"TIME\" values.\n";

// The Shift-JIS message for a broken double-byte character in a name.
inline const std::string kBrokenKanji =
    "\x8A\xBF\x8E\x9A\x83\x52\x81\x5B\x83\x68\x82\xAA\x95\x73\x90\xB3\x82\xC5\x82\xA0\x82\xE9\n";

// TEXT with each line feed after a carriage return, as in a CR LF file or
// on a terminal.
inline std::string with_crlf(std::string_view text) {
    std::string converted;
    for (const char c : text) {
        if (c == '\n') {
            converted.push_back('\r');
        }
        converted.push_back(c);
    }
    return converted;
}

inline std::string input_line(std::string_view input, std::string_view output) {
    return "Input File:" + std::string(input) + "   --->  Output File:" + std::string(output) +
           "\n";
}

// The separator and the time_step line; TIME as printf's "%f" shows it.
inline std::string step_report(std::int32_t step, std::string_view time, std::int32_t count) {
    return " ------------------------------------------------\n time_step " + std::to_string(step) +
           "   TIME=" + std::string(time) + "  TOTAL_PTCL=" + std::to_string(count) + "\n";
}

// The two Shift-JIS lines: bytes read from the input, bytes in the output so far.
inline std::string byte_counts(std::int64_t read, std::int64_t written) {
    return std::to_string(read) +
           " \x83\x6F\x83\x43\x83\x67\x93\xC7\x82\xDD\x82\xDC\x82\xB5\x82\xBD\n" +
           std::to_string(written) +
           " \x83\x6F\x83\x43\x83\x67\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD\n";
}

// The debug lines of the written file header.
inline std::string header_trace(const std::vector<std::string>& labels) {
    std::string trace =
        ".................\nZT_MAGIC: 66051\nPART: VIDUVOZADIV\nMAJOR_VERSION_BIN: 1\n"
        "MINOR_VERSION: 1\nNLABEL: " +
        std::to_string(labels.size()) + "\n";
    for (std::size_t i = 0; i < labels.size(); ++i) {
        trace += "LLVER[" + std::to_string(i) + "]: " + labels[i] + "\n";
    }
    return trace;
}

// The fixture used wherever any small valid input will do: version 1,
// variables Time and u, paths of 2 and 1 points with times 0.5, 1.5 and 1.0.
inline constexpr const char* kTwoPathsFixture = "two_paths_time_and_u.ztp";

inline const std::vector<Point>& two_paths_points() {
    static const std::vector<Point> points = {
        {0.0f, 0.0f, 0.0f, 0.5f, 10.0f},
        {1.0f, 2.0f, 3.0f, 1.5f, 20.0f},
        {-1.0f, 0.25f, 4.0f, 1.0f, 30.0f},
    };
    return points;
}

// The output of inputs that all hold the two paths: one block per step, in
// the order given.
inline Bytes two_paths_output(const std::vector<std::int32_t>& steps) {
    ParticleFileBuilder file;
    file.header({"time(ZTP)", "u"});
    for (const std::int32_t step : steps) {
        file.block(step, 1.0f, two_paths_points());
    }
    return file.bytes();
}

inline Bytes two_paths_output(std::int32_t step) {
    return two_paths_output(std::vector<std::int32_t>{step});
}

// Bytes of the two-path text, for the read-bytes line.
inline constexpr std::int64_t kTwoPathsInputSize = 104;
// Header of two names and a block of three 24-byte records.
inline constexpr std::int64_t kTwoPathsOutputSize = 340;
// Each further two-path block: step, time, count and three 24-byte records.
inline constexpr std::int64_t kTwoPathsBlockSize = 84;

// The reader's debug lines for the two paths, up to "writing...".
inline const std::string kTwoPathsReadingTrace =
    "PART: VIDUVOZADIV\nMAJOR_VERSION_BIN: 1\nMINOR_VERSION: 0\nNLABEL: 2\n"
    "LLVER[0]: time(ZTP)LLVER[1]: uTOTAL_PTCL: 3\nwriting...\n";

// The console lines of one input holding the two paths, without -v.
inline std::string two_paths_report(std::string_view input, std::string_view output,
                                    std::int32_t step, std::int64_t written) {
    return input_line(input, output) + step_report(step, "1.000000", 3) +
           byte_counts(kTwoPathsInputSize, written);
}

// The same lines in debug mode, for the first input: the reader's trace and
// the header written for it come between the input line and the block.
inline std::string two_paths_debug_report(std::string_view input, std::string_view output,
                                          std::int32_t step, std::int64_t written) {
    return input_line(input, output) + kTwoPathsReadingTrace + header_trace({"time(ZTP)", "u"}) +
           step_report(step, "1.000000", 3) + byte_counts(kTwoPathsInputSize, written);
}

// The run's warning on standard error for steps that go down, at the input
// that ORDER names ("b_3.ztp (step 3) comes after a_5.ztp (step 5)");
// FOLLOWING says how many more decreases come.
inline std::string step_order_warning(std::string_view order,
                                      std::string_view following = "no other decrease follows") {
    return "zuravavere: warning: " + std::string(order) +
           ": the blocks are written in command-line order, not in step order; " +
           std::string(following) +
           ". Sort the inputs numerically, as in zuravavere $(ls -v run_*.ztp), or name them "
           "with zero-padded numbers (run_0008.ztp)\n";
}

// The whole console of a plain run whose one input holds the two paths.
inline std::string two_paths_console(std::string_view input, std::string_view output,
                                     std::int32_t step) {
    return "---\n" + two_paths_report(input, output, step, kTwoPathsOutputSize);
}

// The smallest series of the fault and lifecycle tests: one path of two
// points, the time variable first.
inline const std::string kSmallHeader = "VIDUVOZADIV 1 0\nvariables\n2\nTime\nu\n";
inline const std::string kSmallInput = kSmallHeader + "2\n0 0 0 1 2\n1 2 3 3 4\n";
inline const auto kSmallInputSize = static_cast<std::int64_t>(kSmallInput.size());
// The file header (256 bytes) and one small block (60).
inline constexpr std::int64_t kSmallFirstBlockEnd = 316;

// The output of one small input per step, in the order given.
inline Bytes small_output(const std::vector<std::int32_t>& steps) {
    ParticleFileBuilder file;
    file.header({"time(ZTP)", "u"});
    for (const std::int32_t step : steps) {
        file.block(step, 2.0f, {{0, 0, 0, 1, 2}, {1, 2, 3, 3, 4}});
    }
    return file.bytes();
}

// The console lines of one small input, the output WRITTEN bytes long after it.
inline std::string small_report(const std::string& input, const std::string& output,
                                std::int32_t step, std::int64_t written) {
    return input_line(input, output) + step_report(step, "2.000000", 2) +
           byte_counts(kSmallInputSize, written);
}

}  // namespace zuravavere::end_to_end
