/*
 * Pins the exact text of a report's header, its variable names and its totals line. The header
 * goes through a TextSink, which hands pieces to a callback that builds one string, while names
 * and totals come back as return values.
 */
#include "dump/printers/report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace zuravavere::dump {
namespace {

using format::ByteOrder;

TEST(ReportText, HeaderLinesNumberTheVariables) {
    ParticleFileHeader header;
    header.byte_order = ByteOrder::swapped;
    header.format_name = "VIDUVOZADIV";
    header.major_version = 1;
    header.minor_version = 1;
    header.labels = {"time(ZTP)", "tab\there", "caf\xE9  "};

    std::string text;
    TextSink out([&text](std::string_view piece) { text += piece; });
    describe_header("dir/run__bin.ztp", header, out);
    // The sink may still hold text, so it is flushed before the comparison reads the string.
    out.flush();
    EXPECT_EQ(text,
              "file        dir/run__bin.ztp\n"
              "format      VIDUVOZADIV 1.1\n"
              "byte order  swapped (big-endian words)\n"
              "variables   3\n"
              "     1  time(ZTP)\n"
              "     2  tab\\x09here\n"
              "     3  caf\\xE9\n"
              "\n");
}

TEST(ReportText, ControlCharactersOfNamesAreEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain name", "plain name"},
        {"two\nlines", "two\\x0Alines"},
        {"cr\r", "cr\\x0D"},
        {"\x7F", "\\x7F"},
        {"\x83\x6F\x83\x43", "\x83\x6F\x83\x43"},  // Shift-JIS stays as it is
    };
    // Bytes from 0x80 up pass unchanged here, while the header above shows 0xE9 as \xE9.
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(printable_name(name), shown);
    }
}

TEST(ReportText, TotalsLine) {
    // Block and particle follow their own counts: 1 takes the singular, 0 and 3 the plural.
    EXPECT_EQ(describe_totals(3, 36, 1380), "\n3 blocks, 36 particles, 1380 bytes\n");
    EXPECT_EQ(describe_totals(1, 1, 112), "\n1 block, 1 particle, 112 bytes\n");
    EXPECT_EQ(describe_totals(0, 0, 96), "\n0 blocks, 0 particles, 96 bytes\n");
}

}  // namespace
}  // namespace zuravavere::dump
