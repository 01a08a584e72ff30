/*
 * Checks the text of the table report character by character: header, escaped names, column layout
 * and totals. A TableLayout built from the labels fixes the column widths, and heading and rows
 * both come from it so that they line up. Rows take their minima and maxima from a
 * BlockStatistics, filled beforehand with raw records made by ParticleFileBuilder.
 */
#include "dump/table_report.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/particle_file_builder.h"

namespace zuravavere::dump {
namespace {

using format::ByteOrder;
using testing::ParticleFileBuilder;

TEST(TableReport, HeaderLinesNumberTheVariables) {
    ParticleFileHeader header;
    header.byte_order = ByteOrder::swapped;
    header.format_name = "VIDUVOZADIV";
    header.major_version = 1;
    header.minor_version = 1;
    header.labels = {"time(ZTP)", "tab\there"};

    // Variables are numbered from 1, and the tab becomes the four characters \x09, so it cannot
    // shift the line.
    EXPECT_EQ(describe_header("dir/run__bin.ztp", header),
              "file        dir/run__bin.ztp\n"
              "format      VIDUVOZADIV 1.1\n"
              "byte order  swapped (big-endian words)\n"
              "variables   2\n"
              "     1  time(ZTP)\n"
              "     2  tab\\x09here\n"
              "\n");
}

TEST(TableReport, ControlCharactersOfNamesAreEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain name", "plain name"},
        {"two\nlines", "two\\x0Alines"},
        {"cr\r", "cr\\x0D"},
        {"\x7F", "\\x7F"},
        {"\x83\x6F\x83\x43", "\x83\x6F\x83\x43"},  // Shift-JIS stays as it is
    };
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(printable_name(name), shown);
    }
}

// Columns keep their width from the heading down, widened for a long name;
// a block of no particles shows dashes.
TEST(TableReport, RowsAlignUnderTheHeading) {
    const TableLayout layout({"u", "a long variable"});
    ParticleFileBuilder records;
    // A record is an int32, then x, y, z and one real per label, here five reals. Values print
    // with six significant digits: -123456789 becomes -1.23457e+08.
    records.int32(1).real(-1.5f).real(0.0f).real(1e-7f).real(300.0f).real(-123456789.0f);
    records.int32(2).real(2.25f).real(1.0f).real(-3e38f).real(301.5f).real(42.0f);
    BlockStatistics statistics(2);
    statistics.add({records.text().data(), 2}, ByteOrder::plain);
    BlockStatistics nothing(2);

    // The second row has the lowest int as its step, whose 11 characters leave two blanks in a
    // column of 13. The second value of each initializer, 256 and 340, does not appear in the
    // output.
    const std::string table =
        layout.heading() + layout.row({0, 256, 100, 1.15833f, 2}, statistics) +
        layout.row({12345, 340, -2147483647 - 1, std::numeric_limits<float>::quiet_NaN(), 0},
                   nothing);

    EXPECT_EQ(table,
              " block         step          TIME   particles         x min         x max"
              "         y min         y max         z min         z max         u min"
              "         u max  a long variable min  a long variable max\n"
              "     0          100       1.15833           2          -1.5          2.25"
              "             0             1        -3e+38         1e-07           300"
              "         301.5         -1.23457e+08                   42\n"
              " 12345  -2147483648           nan           0             -             -"
              "             -             -             -             -             -"
              "             -                    -                    -\n");
}

// The width decides between the table and the list: that of the heading and
// of every row. With x, y and z alone a table is already past 100 columns.
TEST(TableReport, WidthIsThatOfEveryLine) {
    const std::vector<std::string> cases[] = {{}, {"u"}, {"a long variable name", "v"}};
    for (const std::vector<std::string>& labels : cases) {
        const TableLayout layout(labels);
        ParticleFileBuilder record;
        // Floats with long text, such as -1.17549e-38 with its 12 characters, test whether a value
        // can push a row past the width.
        record.int32(1).real(-1.17549435e-38f).real(-3e38f).real(1.0f);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            record.real(-1.5e-10f);
        }
        BlockStatistics statistics(static_cast<std::int64_t>(labels.size()));
        statistics.add({record.text().data(), 1}, ByteOrder::plain);
        const std::string row = layout.row({0, 0, -2147483647 - 1, -1.5e-10f, 1}, statistics);
        // The extra character is the newline, which width() leaves out.
        EXPECT_EQ(layout.heading().size(), static_cast<std::size_t>(layout.width()) + 1);
        EXPECT_EQ(row.size(), static_cast<std::size_t>(layout.width()) + 1);
    }
    // Without labels, 6 for block, 13 for step, 14 for TIME, 12 for particles and six columns of
    // 14 for x, y and z give 129.
    EXPECT_EQ(TableLayout({}).width(), 129);
    EXPECT_GT(TableLayout({}).width(), kMaxReportWidth);
}

TEST(TableReport, TotalsLine) {
    EXPECT_EQ(describe_totals(3, 36, 1380), "\n3 blocks, 36 particles, 1380 bytes\n");
    EXPECT_EQ(describe_totals(1, 1, 112), "\n1 block, 1 particle, 112 bytes\n");
    EXPECT_EQ(describe_totals(0, 0, 96), "\n0 blocks, 0 particles, 96 bytes\n");
}

}  // namespace
}  // namespace zuravavere::dump
