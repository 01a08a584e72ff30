/*
 * Checks the exact text that a Report writes for one block, in plain and debug mode and in
 * Shift_JIS and UTF-8. The expected text is joined from the pieces below, so their order in the
 * sums is the output order under test. The second test adds a progress display on the same
 * console, which makes its removal part of the compared text.
 */
#include "report/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/memory_console.h"

namespace zuravavere {
namespace {

// A progress display on the console itself, so that the test sees where it
// is drawn and where it is taken away.
class ProgressOnConsole : public ConsoleProgress {
  public:
    explicit ProgressOnConsole(std::FILE* console) : console_(console) {}
    void update(std::int64_t) override {
        std::fputs("[progress]", console_);
        shown_ = true;
    }
    // Prints only after an update, so a repeated clear leaves the expected text unchanged.
    void clear() override {
        if (shown_) {
            std::fputs("[cleared]", console_);
            shown_ = false;
        }
    }

  private:
    std::FILE* console_;
    bool shown_ = false;
};

// Matches the block that both tests pass in: step 12, time 1.5 printed with six decimals, 3
// points.
const std::string kStepLines =
    " ------------------------------------------------\n"
    " time_step 12   TIME=1.500000  TOTAL_PTCL=3\n";
// Spelled out as bytes, so this expectation does not depend on japanese_text, unlike the UTF-8 one
// built in the test.
const std::string kShiftJisCounts =
    "104 \x83\x6F\x83\x43\x83\x67\x93\xC7\x82\xDD\x82\xDC\x82\xB5\x82\xBD\n"
    "340 \x83\x6F\x83\x43\x83\x67\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD\n";
const std::string kPointTrace = "TOTAL_PTCL: 3\nwriting...\n";
const std::string kFileHeaderTrace =
    ".................\nZT_MAGIC: 66051\nPART: VIDUVOZADIV\nMAJOR_VERSION_BIN: 1\n"
    "MINOR_VERSION: 1\nNLABEL: 2\nLLVER[0]: time(ZTP)\nLLVER[1]: u\n";

TEST(Report, WrittenBlockLinesInEachMode) {
    const std::vector<std::string> labels = {"time(ZTP)", "u"};
    const std::string utf8_counts =
        "104 " + std::string(japanese_text(JapaneseText::bytes_read, ConsoleEncoding::utf8)) +
        "\n340 " + std::string(japanese_text(JapaneseText::bytes_written, ConsoleEncoding::utf8)) +
        "\n";
    const struct {
        const char* what;
        bool debug_mode;
        bool first;
        ConsoleEncoding encoding;
        std::string expected;
    } cases[] = {
        {"plain, first input", false, true, ConsoleEncoding::shift_jis,
         kStepLines + kShiftJisCounts},
        {"plain, later input", false, false, ConsoleEncoding::shift_jis,
         kStepLines + kShiftJisCounts},
        {"debug, first input", true, true, ConsoleEncoding::shift_jis,
         kPointTrace + kFileHeaderTrace + kStepLines + kShiftJisCounts},
        {"debug, later input", true, false, ConsoleEncoding::shift_jis,
         kPointTrace + kStepLines + kShiftJisCounts},
        {"plain, UTF-8 console", false, false, ConsoleEncoding::utf8, kStepLines + utf8_counts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryConsole console;
        const Report report(console.file(), c.debug_mode, c.encoding);
        // The label pointer marks the first input: in debug mode it brings the file header trace,
        // between the point trace and the step lines. Null leaves that trace out.
        report.block_written({12, 1.5f, 3, c.first ? &labels : nullptr, 104, 340});
        EXPECT_EQ(console.text(), c.expected);
    }
}

TEST(Report, ProgressIsClearedBeforeTheLines) {
    for (const bool debug_mode : {false, true}) {
        SCOPED_TRACE(debug_mode);
        MemoryConsole console;
        ProgressOnConsole progress(console.file());
        const Report report(console.file(), debug_mode, ConsoleEncoding::shift_jis, &progress);
        progress.update(50);
        report.block_written({12, 1.5f, 3, nullptr, 104, 340});
        // The single [cleared] must come ahead of even the first trace line, or debug text would
        // land behind a display that is still shown.
        EXPECT_EQ(console.text(), "[progress][cleared]" + (debug_mode ? kPointTrace : "") +
                                      kStepLines + kShiftJisCounts);
    }
}

}  // namespace
}  // namespace zuravavere
