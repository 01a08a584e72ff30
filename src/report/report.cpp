/*
 * Prints the conversion's console lines. The two free functions write straight to the console,
 * while the methods of Report first clear the progress display, so that no line lands on top of
 * it. Debug lines go through trace(), which prints nothing outside debug mode; the step report and
 * byte counts are printed in either mode.
 */
#include "report/report.h"

#include <cinttypes>
#include <string_view>

#include "format/particle_format.h"
#include "report/warning.h"

namespace zuravavere {

void report_run_start(std::FILE* console) {
    std::fputs("---\n", console);
}

void report_input(std::FILE* console, const std::string& input_name,
                  const std::string& output_name) {
    std::fprintf(console, "Input File:%s   --->  Output File:%s\n", input_name.c_str(),
                 output_name.c_str());
}

void Report::text(const std::string& lines) const {
    // Empty text leaves the progress display standing instead of erasing it for nothing.
    if (!lines.empty()) {
        clear_progress();
        std::fwrite(lines.data(), 1, lines.size(), console_);
    }
}

void Report::trace_heading(const std::string& part_name, std::int32_t major_version,
                           std::int32_t minor_version) const {
    trace("PART: %s\n", part_name.c_str());
    trace("MAJOR_VERSION_BIN: %d\n", major_version);
    trace("MINOR_VERSION: %d\n", minor_version);
}

void Report::trace_tag_count(std::int32_t count) const {
    trace("NTAG: %d\n", count);
}

void Report::trace_tag(std::int32_t index, const std::string& line) const {
    trace("LTAG[%d]: %s", index, line.c_str());
}

void Report::trace_label_count(std::int32_t count) const {
    trace("NLABEL: %d\n", count);
}

void Report::trace_label(std::int32_t index, const std::string& label) const {
    trace("LLVER[%d]: %s", index, label.c_str());
}

void Report::block_written(const WrittenBlock& block) const {
    trace("TOTAL_PTCL: %d\n", block.point_count);
    trace("writing...\n");
    // The labels are set for the first input alone, so the file header is traced once.
    if (block.file_header_labels != nullptr) {
        trace_file_header(*block.file_header_labels);
    }
    clear_progress();
    std::fputs(" ------------------------------------------------\n", console_);
    // Step 3 at time 0.5 with 1000 points prints " time_step 3   TIME=0.500000  TOTAL_PTCL=1000".
    std::fprintf(console_, " time_step %d   TIME=%f  TOTAL_PTCL=%d\n", block.step_number,
                 static_cast<double>(block.time), block.point_count);
    // Cleared again, since a reading thread may have redrawn the display after the lines above.
    clear_progress();
    const std::string_view read_text = japanese_text(JapaneseText::bytes_read, encoding_);
    const std::string_view written_text = japanese_text(JapaneseText::bytes_written, encoding_);
    // The length is passed along because a string view need not end in a null byte; the precision
    // of %.*s must be an int.
    std::fprintf(console_, "%" PRId64 " %.*s\n", block.bytes_read,
                 static_cast<int>(read_text.size()), read_text.data());
    std::fprintf(console_, "%" PRId64 " %.*s\n", block.bytes_written,
                 static_cast<int>(written_text.size()), written_text.data());
}

void Report::warning(std::string_view text) const {
    if (!text.empty()) {
        clear_progress();
        print_warning(console_, text, warnings_);
    }
}

void Report::trace_file_header(const std::vector<std::string>& labels) const {
    // trace() checks the mode itself; leaving here also saves the string copy and the loop over
    // the labels.
    if (!debug_mode_) {
        return;
    }
    const std::string format_name(format::kFormatName);
    trace(".................\n");
    trace("ZT_MAGIC: %d\n", format::kMagic);
    trace("PART: %s\n", format_name.c_str());
    trace("MAJOR_VERSION_BIN: %d\n", format::kMajorVersion);
    trace("MINOR_VERSION: %d\n", format::kMinorVersion);
    trace("NLABEL: %d\n", static_cast<int>(labels.size()));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        trace("LLVER[%d]: %s\n", static_cast<int>(i), labels[i].c_str());
    }
}

}  // namespace zuravavere
