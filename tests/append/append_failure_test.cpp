// The conversion library's failures said as zuravavere-append says its own:
// one line on standard error, the file and the reason, status 1.
#include "append/append_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/file_failure.h"
#include "common/japanese_text.h"

namespace zuravavere::append {
namespace {

// Each case pairs a failure, built as the converter builds it, with the file in hand and the line
// expected for it. Several are made for standard output, yet every one must come out on standard
// error with status 1.
TEST(AppendFailure, ConverterFailuresInAppendsWords) {
    struct Case {
        const char* what;
        ToolExit failure;
        std::string file;
        std::string said;
    };
    // Taken from japanese_text rather than spelt out, so the case follows the converter's own
    // wording. The file name that goes with it holds the lead byte 0x81 before a '.', which cannot
    // be a second byte in Shift-JIS.
    const std::string broken =
        std::string(japanese_text(JapaneseText::broken_kanji, ConsoleEncoding::shift_jis)) + "\n";
    // A name inside the failure wins over the file passed along: the failed write is given a_3.ztp
    // but must name o__bin.ztp. A message that names no file gets the passed one in front, except
    // for memory, which belongs to none. "Error: " is dropped, while a position such as ":8:"
    // stays. The system reasons are the English texts glibc has for EFBIG, EIO and ENOENT, so a
    // translated locale would break these cases.
    const std::vector<Case> cases = {
        {"a lock held",
         file_failure_exit("o__bin.ztp", "another run is writing this file",
                           "output file open error"),
         "o__bin.ztp", "o__bin.ztp: another run is writing this file"},
        {"a write that fails", file_failure_exit("o__bin.ztp", EFBIG, "output file write error"),
         "a_3.ztp", "o__bin.ztp: cannot write: File too large"},
        {"a read that fails", file_failure_exit("a_3.ztp", EIO, "input file read error"), "a_3.ztp",
         "a_3.ztp: cannot read: Input/output error"},
        {"an input that is missing", file_failure_exit("a_3.ztp", ENOENT, "input file open error"),
         "a_3.ztp", "a_3.ztp: No such file or directory"},
        {"a report message naming its file",
         ToolExit("Error: a_3.ztp:8: expected 5 numbers on a point line, found 4\n",
                  ConsoleStream::standard_output, 1),
         "a_3.ztp", "a_3.ztp:8: expected 5 numbers on a point line, found 4"},
        {"a variable count",
         ToolExit("Error: a_3.ztp: has 3 variables, the first input has 2\n",
                  ConsoleStream::standard_output, 1),
         "a_3.ztp", "a_3.ztp: has 3 variables, the first input has 2"},
        {"a report message naming none",
         ToolExit("This file may not be a ZOLTRACE Particle Path(*.ztp)\n",
                  ConsoleStream::standard_output, 1),
         "a_3.ztp", "a_3.ztp: This file may not be a ZOLTRACE Particle Path(*.ztp)"},
        {"a riviro line alone", fatal_exit("output file is also an input"), "a_3.ztp",
         "a_3.ztp: output file is also an input"},
        {"memory", fatal_exit("Memory allocation error"), "a_3.ztp", "out of memory"},
        {"a broken name", ToolExit(broken, ConsoleStream::standard_output, 1), "a\x81.ztp",
         "a\x81.ztp: the name holds a Shift-JIS lead byte without a valid second byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is kept because it is fed back in below; there "other" would show up in the
        // text if a finished message were wrapped again.
        const ToolExit said = append_failure_from(c.failure, c.file);
        // An exact match also shows that there is one line end: the report messages arrive with a
        // "\n" of their own, which must not be doubled.
        EXPECT_EQ(said.text(), "zuravavere-append: " + c.said + "\n");
        EXPECT_EQ(said.status(), 1);
        EXPECT_EQ(said.stream(), ConsoleStream::standard_error);
        // Said once: a failure said so already stays as it is.
        EXPECT_EQ(append_failure_from(said, "other").text(), said.text());
    }
}

}  // namespace
}  // namespace zuravavere::append
