// Each item at its bound and one byte past it, converted through the driver
// on one thread and on three: an item at its bound converts as the reference
// reader reads it, one byte more is refused, and the threads change neither
// (the long lines reach the one-thread reader through the chunk pipeline).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "reader/input_bounds.h"
#include "support/conversion_check.h"
#include "support/driver_conversion.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

constexpr const char* kStepText = "42";
constexpr std::int32_t kStepNumber = 42;

// One input and its expected outcome; the refusal starts with the line number, as too_long()
// builds it.
struct BoundCase {
    const char* what;
    std::string text;
    // Printed after "Error: in_42.ztp:"; empty when the input converts.
    std::string refusal;
};

// Runs every case on one thread and on three.
void expect_bounds(const BoundCase* begin, const BoundCase* end) {
    const testing::TemporaryFolder work;
    const std::string input_path = (work.path() / "in_42.ztp").string();
    const std::string output_path = (work.path() / "in__bin.ztp").string();
    for (const BoundCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->what);
        {
            // The inner scope closes the file, which flushes the text to disk before the driver
            // opens it.
            std::ofstream file(input_path, std::ios::binary | std::ios::trunc);
            file << c->text;
        }
        // Both runs write to the same output path, so the comparisons below use the results each
        // call returned, not the file.
        const auto threaded =
            testing::convert_through_driver(input_path, output_path, kStepText, 3);
        const auto one_thread =
            testing::convert_through_driver(input_path, output_path, kStepText, 1);
        // An input that converts is checked against the reference reader; a refused one has no
        // reference result, so its message, status and stream are checked directly.
        if (c->refusal.empty()) {
            EXPECT_EQ(one_thread.status, 0) << one_thread.message;
            EXPECT_EQ(testing::check_conversion(c->text, kStepNumber, one_thread, threaded), "");
            continue;
        }
        EXPECT_EQ(one_thread.status, 1);
        EXPECT_TRUE(one_thread.on_standard_output);
        EXPECT_EQ(one_thread.message, "Error: " + input_path + ":" + c->refusal + "\n");
        // The threaded run is held to the one-thread run, whose status and message were checked
        // just above.
        EXPECT_EQ(threaded.status, one_thread.status);
        EXPECT_EQ(threaded.message, one_thread.message);
        EXPECT_EQ(threaded.console, one_thread.console);
        // Compared inside EXPECT_TRUE so that a mismatch does not print both outputs in full.
        EXPECT_TRUE(threaded.output == one_thread.output);
    }
}

constexpr std::size_t kHeaderItem = kMaxHeaderItemBytes;
constexpr std::size_t kNumber = kMaxNumberBytes;

std::string too_long(int line, const std::string& item, std::size_t bound) {
    return std::to_string(line) + ": expected at most " + std::to_string(bound) + " bytes in " +
           item + ", found more";
}

const std::string kPoints = "2\n1 2 3 0.5\n4 5 6 1.5\n";

TEST(ItemBounds, HeaderItemsAtTheirBoundAndOneByteMore) {
    // Four letters and kHeaderItem - 4 more make exactly the bound. The cases add one byte to go
    // past it, and the CR LF case shows that the line end does not count towards it.
    const std::string name = "time" + std::string(kHeaderItem - 4, 'n');
    const std::string tag(kHeaderItem, 't');
    const std::string heading(kHeaderItem, 'h');
    // Leading zeros fill the item up to the bound while its value stays 1, so one name line still
    // follows. One more zero changes the length and not the value, which leaves the length as the
    // only reason to refuse it.
    const std::string count = std::string(kHeaderItem - 1, '0') + "1";
    const BoundCase cases[] = {
        {"a name at the bound", "VIDUVOZADIV 1 0\nvariables\n1\n" + name + "\n" + kPoints, ""},
        {"a name at the bound before CR LF",
         "VIDUVOZADIV 1 0\nvariables\n1\n" + name + "\r\n" + kPoints, ""},
        {"a name one byte longer", "VIDUVOZADIV 1 0\nvariables\n1\n" + name + "n\n" + kPoints,
         too_long(4, "a variable name line", kHeaderItem)},
        {"a tag line at the bound",
         "VIDUVOZADIV 2 0\ntags\n1\n" + tag + "\nvariables\n1\ntime\n2 7\n1 2 3 4\n5 6 7 8\n", ""},
        {"a tag line one byte longer",
         "VIDUVOZADIV 2 0\ntags\n1\n" + tag + "t\nvariables\n1\ntime\n2 7\n1 2 3 4\n5 6 7 8\n",
         too_long(4, "a tag line", kHeaderItem)},
        {"a heading at the bound", "VIDUVOZADIV 1 0\n" + heading + "\n1\ntime\n" + kPoints, ""},
        {"a heading one byte longer", "VIDUVOZADIV 1 0\n" + heading + "h\n1\ntime\n" + kPoints,
         too_long(2, "a heading line", kHeaderItem)},
        {"a variable count at the bound",
         "VIDUVOZADIV 1 0\nvariables\n" + count + "\ntime\n" + kPoints, ""},
        {"a variable count one byte longer",
         "VIDUVOZADIV 1 0\nvariables\n0" + count + "\ntime\n" + kPoints,
         too_long(3, "a variable count", kHeaderItem)},
    };
    expect_bounds(std::begin(cases), std::end(cases));
}

// Kept apart from expect_bounds() because an overlong format word is refused with a message that
// has neither the file name nor a line number. At the bound, a word made only of the letter V is
// accepted.
TEST(ItemBounds, TheFormatWordAtItsBoundAndOneByteMore) {
    const std::string word(kHeaderItem, 'V');
    const std::string rest = " 1 0\nvariables\n1\ntime\n" + kPoints;
    const testing::TemporaryFolder work;
    const std::string input_path = (work.path() / "in_42.ztp").string();
    const std::string output_path = (work.path() / "in__bin.ztp").string();
    for (const bool longer : {false, true}) {
        SCOPED_TRACE(longer ? "one byte longer" : "at the bound");
        const std::string text = word + (longer ? "V" : "") + rest;
        {
            std::ofstream file(input_path, std::ios::binary | std::ios::trunc);
            file << text;
        }
        const auto threaded =
            testing::convert_through_driver(input_path, output_path, kStepText, 3);
        const auto one_thread =
            testing::convert_through_driver(input_path, output_path, kStepText, 1);
        // The whole message is compared here, since there is no "Error: FILE:LINE" in front of it.
        if (longer) {
            EXPECT_EQ(one_thread.status, 1);
            EXPECT_EQ(one_thread.message, "This file may not be a ZOLTRACE Particle Path(*.ztp)\n");
            EXPECT_EQ(threaded.message, one_thread.message);
            EXPECT_EQ(threaded.console, one_thread.console);
        } else {
            EXPECT_EQ(one_thread.status, 0) << one_thread.message;
            EXPECT_EQ(testing::check_conversion(text, kStepNumber, one_thread, threaded), "");
        }
    }
}

TEST(ItemBounds, VariableCountAtItsBoundAndOneMore) {
    std::string names = "time\n";
    for (std::int32_t i = 1; i < kMaxVariables; ++i) {
        names += "v\n";
    }
    const BoundCase cases[] = {
        {"as many variables as the bound",
         "VIDUVOZADIV 1 0\nvariables\n" + std::to_string(kMaxVariables) + "\n" + names, ""},
        {"one variable more",
         "VIDUVOZADIV 1 0\nvariables\n" + std::to_string(kMaxVariables + 1) + "\n" + names + "v\n",
         "3: expected at most 65536 variables, found 65537"},
    };
    expect_bounds(std::begin(cases), std::end(cases));
}

TEST(ItemBounds, PathItemsAtTheirBoundAndOneByteMore) {
    const std::string header = "VIDUVOZADIV 1 0\nvariables\n1\ntime\n";
    const std::string tagged_header = "VIDUVOZADIV 2 0\ntags\n0\nvariables\n1\ntime\n";
    // Zeros in front bring both items to exactly kNumber bytes without changing their values, 2.5
    // and 2; a further "0" in a case makes the item one byte too long. As a point count, the
    // integer announces the two points that follow it.
    const std::string number = std::string(kNumber - 3, '0') + "2.5";
    const std::string integer = std::string(kNumber - 1, '0') + "2";
    const std::string point = "1 2 3 4\n";
    // Blanks are whitespace between items: no bound.
    const std::string blanks(2 * kNumber + 5, ' ');
    const BoundCase cases[] = {
        {"a number at the bound", header + "2\n1 2 3 4\n1 " + number + " 3 4\n", ""},
        {"a number at the bound last on its line", header + "2\n1 2 3 4\n1 2 3 " + number + "\n",
         ""},
        {"a number one byte longer", header + "2\n1 2 3 4\n1 0" + number + " 3 4\n",
         too_long(7, "a number on a point line", kNumber)},
        {"a number one byte longer after a long line",
         header + "2\n1 2 3 " + number + "\n1 0" + number + " 3 4\n",
         too_long(7, "a number on a point line", kNumber)},
        {"a point count at the bound", header + integer + "\n" + point + point, ""},
        {"a point count one byte longer", header + "0" + integer + "\n" + point + point,
         too_long(5, "a point count", kNumber)},
        {"a tag number at the bound", tagged_header + "1 " + integer + "\n" + point, ""},
        {"a tag number one byte longer", tagged_header + "1 0" + integer + "\n" + point,
         too_long(7, "a tag number", kNumber)},
        {"blanks past every bound", header + "1\n1" + blanks + "2 3" + blanks + "4" + blanks + "\n",
         ""},
    };
    expect_bounds(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace zuravavere
