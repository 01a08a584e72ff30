// Every console line of a conversion except its error messages: the debug
// trace of reading and writing, the step report and the byte counts. Error
// messages are formatted where they are detected.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/japanese_text.h"
#include "report/console_progress.h"

namespace zuravavere {

// The run's first line, before any input.
void report_run_start(std::FILE* console);
// The line that names an input and the output, before the input is opened.
void report_input(std::FILE* console, const std::string& input_name,
                  const std::string& output_name);

// What the lines of a written block show.
struct WrittenBlock {
    std::int32_t step_number = 0;
    float time = 0.0f;
    std::int32_t point_count = 0;
    // The variable names the file header was written with, for the first
    // input; null for the others.
    const std::vector<std::string>* file_header_labels = nullptr;
    std::int64_t bytes_read = 0;
    std::int64_t bytes_written = 0;  // the output's size with the block
};

class Report {
  public:
    // A PROGRESS display, when there is one, is cleared before every line.
    Report(std::FILE* console, bool debug_mode,
           ConsoleEncoding encoding = ConsoleEncoding::shift_jis,
           ConsoleProgress* progress = nullptr, std::FILE* warnings = stderr)
        : console_(console),
          debug_mode_(debug_mode),
          encoding_(encoding),
          progress_(progress),
          warnings_(warnings) {}

    // Lines formatted earlier by a Report of their own, such as the debug
    // lines of a header read ahead.
    void text(const std::string& lines) const;

    // Debug lines while the header is read.
    void trace_heading(const std::string& part_name, std::int32_t major_version,
                       std::int32_t minor_version) const;
    void trace_tag_count(std::int32_t count) const;
    // LINE as read, its line end included.
    void trace_tag(std::int32_t index, const std::string& line) const;
    void trace_label_count(std::int32_t count) const;
    // Without a line end: the next line continues it.
    void trace_label(std::int32_t index, const std::string& label) const;

    // The lines of a block once it is on disk: in debug mode the point count,
    // "writing..." and, for the first input, the file header as written;
    // then, in every mode, the separator and " time_step ..." lines and the
    // bytes-read and bytes-written lines in the console's encoding.
    void block_written(const WrittenBlock& block) const;

    // A warning about the input on WARNINGS, after the lines before it (see
    // print_warning); nothing for the empty text.
    void warning(std::string_view text) const;

  private:
    void trace_file_header(const std::vector<std::string>& labels) const;
    template <typename... Values>
    void trace(const char* format, Values... values) const {
        if (debug_mode_) {
            clear_progress();
            if constexpr (sizeof...(Values) == 0) {
                std::fputs(format, console_);
            } else {
                std::fprintf(console_, format, values...);
            }
        }
    }
    void clear_progress() const {
        if (progress_ != nullptr) {
            progress_->clear();
        }
    }

    std::FILE* console_;
    bool debug_mode_;
    ConsoleEncoding encoding_;
    ConsoleProgress* progress_;
    std::FILE* warnings_;
};

}  // namespace zuravavere
