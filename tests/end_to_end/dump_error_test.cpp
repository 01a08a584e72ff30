// zuravavere-dump's failures: files that are not whole particle files, a
// block that is not there, and command lines it does not take.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dump_support.h"
#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

using Arguments = std::vector<std::string>;

// Compared as a whole after each command line mistake, and as the beginning of the longer help
// text.
const std::string kUsageLine =
    "usage: zuravavere-dump FILE [--csv N|A-B|all | --vtk DIR | --json | --plot N OUT|all DIR]\n";

// The example series' output: a 336-byte header, then blocks of 348 bytes at
// 336, 684 and 1032, each with its particle count 8 bytes in.
constexpr std::size_t kSeriesSize = 1380;
// Each block starts with 12 bytes that end in its count, then holds 12 records of seven 4-byte
// words: 12 + 12 * 28 = 348. The tests patch these counts to make a block claim more or less than
// it has.
constexpr std::size_t kBlockOneCount = 692;
constexpr std::size_t kBlockTwoCount = 1040;

// The report's text up to and including block LAST_BLOCK.
std::string report_through_block(const std::string& report, int last_block) {
    // The space after the block number keeps block 1 from matching block 10, and the search for
    // the next block starts from block 0's line.
    const std::size_t first = report.find("\nblock 0 ");
    std::size_t end = report.find("\nblock " + std::to_string(last_block + 1) + " ", first);
    // No line follows the file's last block, so its part of the report ends at the blank line
    // after the list of blocks.
    if (end == std::string::npos) {
        end = report.find("\n\n", first);
    }
    // Keeps the line end that closes the last block's line.
    return report.substr(0, end + 1);
}

// Writes the word lowest byte first, as the plain output stores it, whatever the host's own order.
// 1000 becomes E8 03 00 00 and -1 becomes four FF bytes. The caller must leave four bytes from the
// offset on.
void set_word(Bytes& bytes, std::size_t offset, std::int32_t value) {
    const auto word = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
}

// A file that is cut short, not a particle file at all, or announces more than
// it holds: what was shown before the fault, then the message, status 1.
TEST(DumpErrorTest, BadFilesNameTheFaultAndItsByte) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    const Bytes series = sandbox.read_file(kExampleSeriesOutput);
    // The offsets in the cases below hold for this exact layout, so a changed example stops the
    // test here instead of failing every case.
    ASSERT_EQ(series.size(), kSeriesSize);
    // The whole report, as each bad file shows it until its fault.
    sandbox.write_file("bad.ztp", as_text(series));
    // Made under the same file name as the damaged files, so that the name cannot be a difference
    // between this report and theirs.
    const std::string report = sandbox.run_dump({"bad.ztp"}).standard_output;

    Bytes overrun = series;
    set_word(overrun, kBlockOneCount, 1000);
    Bytes negative = series;
    set_word(negative, kBlockOneCount, -1);
    const std::string text_input = example_text(kExampleSeries[0]);

    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;  // on standard output before the fault
        std::string message;
    };
    // The byte in a message is where the faulty item starts, not where the file ends. The file cut
    // to 100 bytes is reported at 96, the start of the first name, and the one that lost its last
    // 10 bytes at 1040, the count that its records no longer satisfy. A block is listed in the
    // report when it is whole, so a fault in block 1 leaves block 0 shown.
    const Case cases[] = {
        {"empty", "", "", "not a binary particle file (empty) at byte 0"},
        {"two bytes", "\x03\x02", "", "not a binary particle file (2 bytes) at byte 0"},
        {"a text particle-path file", text_input, "",
         "not a binary particle file (bad magic) at byte 0"},
        {"cut in the first name", as_text(series).substr(0, 100), "",
         "truncated: variable name 1 of 3 is cut short at byte 96"},
        {"cut in the last block's records", as_text(series).substr(0, kSeriesSize - 10),
         report_through_block(report, 1),
         "block 2 announces 12 particles, more than the file holds at byte 1040"},
        {"two bytes after the last block", as_text(series) + "\x01\x02",
         report_through_block(report, 2),
         "truncated: block 3's step number is cut short at byte 1380"},
        {"a count past the end", as_text(overrun), report_through_block(report, 0),
         "block 1 announces 1000 particles, more than the file holds at byte 692"},
        {"a negative count", as_text(negative), report_through_block(report, 0),
         "block 1 has a negative particle count (-1) at byte 692"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox.write_file("bad.ztp", c.bytes);

        // Each case replaces bad.ztp, so one file name serves all the messages.
        const ToolResult result = sandbox.run_dump({"bad.ztp"});

        expect_console(result, {c.shown, "zuravavere-dump: bad.ztp: " + c.message + "\n", 1});
    }
}

// CSV is written only for a block that is whole; blocks before a fault stay readable.
TEST(DumpErrorTest, CsvOfABlockThatOverrunsTheFileWritesNothing) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    Bytes overrun = sandbox.read_file(kExampleSeriesOutput);
    // One particle more than the block has is the smallest overrun: block 2 ends with the file, so
    // a 13th record would need 28 bytes that are not there.
    set_word(overrun, kBlockTwoCount, 13);
    sandbox.write_file("overrun.ztp", as_text(overrun));

    expect_console(sandbox.run_dump({"overrun.ztp", "--csv", "2"}),
                   {"",
                    "zuravavere-dump: overrun.ztp: block 2 announces 13 particles, more than the "
                    "file holds at byte 1040\n",
                    1});
    const ToolResult before = sandbox.run_dump({"overrun.ztp", "--csv", "1"});
    EXPECT_EQ(before.exit_status, 0);
    // The 13 rows here are the heading and block 1's 12 particles, unrelated to the 13 written
    // into block 2's count.
    EXPECT_EQ(parse_csv(before.standard_output).size(), 13u);
}

// A range reads the file no further than its last block: damage after it
// stops neither --csv N of those blocks nor the range.
TEST(DumpErrorTest, CsvRangeIsNotStoppedByDamageAfterIt) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    const Bytes series = sandbox.read_file(kExampleSeriesOutput);
    ASSERT_EQ(series.size(), kSeriesSize);
    Bytes overrun = series;
    set_word(overrun, kBlockTwoCount, 13);
    Bytes negative = series;
    set_word(negative, kBlockTwoCount, -1);

    struct Case {
        const char* what;
        std::string bytes;
        const char* range;
        std::size_t blocks;
    };
    // In each case the damage lies just past the range's last block. In the last one, range 1-2
    // ends at byte 1380, and the two stray bytes would only be met by looking for a block 3.
    const Case cases[] = {
        {"block 2 announces more than the file holds", as_text(overrun), "0-1", 2},
        {"block 2 has a negative particle count", as_text(negative), "1-1", 1},
        {"cut in block 2's records", as_text(series).substr(0, kSeriesSize - 10), "0-1", 2},
        {"two bytes after the last block", as_text(series) + "\x01\x02", "1-2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolResult whole = sandbox.run_dump({kExampleSeriesOutput, "--csv", c.range});
        ASSERT_EQ(whole.exit_status, 0);
        // The expected text comes from the tool itself, so its size is checked first: two blocks
        // must give 1 + 12 * 2 = 25 rows.
        ASSERT_EQ(parse_csv(whole.standard_output).size(), 1 + 12 * c.blocks);
        sandbox.write_file("damaged.ztp", c.bytes);

        expect_console(sandbox.run_dump({"damaged.ztp", "--csv", c.range}),
                       {whole.standard_output, "", 0});
        // all has no last block to stop at, so it must run into the damage. This shows that the
        // file is really damaged and that the range passed because it stopped early.
        EXPECT_EQ(sandbox.run_dump({"damaged.ztp", "--csv", "all"}).exit_status, 1);
    }
}

// The CSV of a file damaged inside the blocks it names: the heading (of a
// range) and the rows of every whole block before the damage, then the
// message, status 1; from a regular file and through a pipe alike. A range
// that also goes past the file's end is not refused for that first: the
// damage comes before. A single block that is damaged shows nothing.
TEST(DumpErrorTest, CsvShowsTheWholeBlocksBeforeDamageFromAFileOrAPipe) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    const Bytes series = sandbox.read_file(kExampleSeriesOutput);
    ASSERT_EQ(series.size(), kSeriesSize);
    Bytes overrun = series;
    set_word(overrun, kBlockOneCount, 1000);
    Bytes negative = series;
    set_word(negative, kBlockOneCount, -1);
    // Block 1's records start at byte 696, so this cut at 792 leaves three whole records of 28
    // bytes and part of a fourth. Those three must not be shown, as rows are written for whole
    // blocks.
    const std::string cut_in_block_one = as_text(series).substr(0, kBlockOneCount + 100);
    const std::string cut_in_block_two = as_text(series).substr(0, kSeriesSize - 10);
    // Block 0's records start at byte 348, which leaves one whole record and part of the second.
    const std::string cut_in_block_zero = as_text(series).substr(0, 400);
    const std::string two_bytes_after = as_text(series) + "\x01\x02";
    const std::string block_one_overrun =
        "block 1 announces 12 particles, more than the file holds at byte 692";

    struct Case {
        const char* what;
        std::string bytes;
        const char* blocks;
        // A null pointer stands for no output at all, which is what a damaged single block gives.
        const char* whole;  // the intact file's --csv of what is shown; "" for the heading
        std::string message;
    };
    // The same cut gives different output depending on what is asked. 0-1 shows block 0 first, 1-2
    // starts at the damaged block and so shows its heading alone, and 1 by itself shows nothing.
    // 0-7 and 1-5 also go past the third block, yet the message is about the damage.
    const Case cases[] = {
        {"cut in block 1's records", cut_in_block_one, "0-1", "0-0", block_one_overrun},
        {"cut in block 1's records", cut_in_block_one, "all", "0-0", block_one_overrun},
        {"cut in block 1's records", cut_in_block_one, "0-7", "0-0", block_one_overrun},
        {"cut in block 1's records", cut_in_block_one, "1-2", "", block_one_overrun},
        {"cut in block 1's records", cut_in_block_one, "1", nullptr, block_one_overrun},
        {"block 1 announces more than the file holds", as_text(overrun), "0-2", "0-0",
         "block 1 announces 1000 particles, more than the file holds at byte 692"},
        {"block 1 has a negative count", as_text(negative), "0-1", "0-0",
         "block 1 has a negative particle count (-1) at byte 692"},
        {"cut in block 2's records", cut_in_block_two, "0-2", "0-1",
         "block 2 announces 12 particles, more than the file holds at byte 1040"},
        {"cut in block 2's records", cut_in_block_two, "1-5", "1-1",
         "block 2 announces 12 particles, more than the file holds at byte 1040"},
        {"cut in block 0's records", cut_in_block_zero, "0-1", "",
         "block 0 announces 12 particles, more than the file holds at byte 344"},
        {"two bytes after the last block", two_bytes_after, "1-3", "1-2",
         "truncated: block 3's step number is cut short at byte 1380"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", --csv " + c.blocks);
        std::string shown;
        if (c.whole != nullptr) {
            // The heading is the same for every range of this file, so when it alone is wanted,
            // 0-0 is run and cut after its first line.
            const ToolResult whole =
                sandbox.run_dump({kExampleSeriesOutput, "--csv", *c.whole ? c.whole : "0-0"});
            ASSERT_EQ(whole.exit_status, 0);
            shown = *c.whole
                        ? whole.standard_output
                        : whole.standard_output.substr(0, whole.standard_output.find('\n') + 1);
        }
        sandbox.write_file("damaged.ztp", c.bytes);

        expect_console(sandbox.run_dump({"damaged.ztp", "--csv", c.blocks}),
                       {shown, "zuravavere-dump: damaged.ztp: " + c.message + "\n", 1});
        // A pipe cannot be asked for its size or be read again from an earlier place, yet the
        // output, message and byte must equal those for the regular file. The shell returns the
        // status of the pipeline's last command, which is the dump, so the expected 1 is the
        // tool's own.
        expect_console(
            sandbox.run_program("/bin/sh", {"-c", std::string("/bin/cat damaged.ztp | ") +
                                                      ZURAVAVERE_DUMP_EXECUTABLE +
                                                      " /dev/stdin --csv " + c.blocks}),
            {shown, "zuravavere-dump: /dev/stdin: " + c.message + "\n", 1});
    }
}

TEST(DumpErrorTest, NoSuchBlock) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    ParticleFileBuilder header_only;
    header_only.header({"u"});
    sandbox.write_file("no_blocks.ztp", header_only.text());
    // Copies the builder with its header, so adding the block leaves header_only without one.
    ParticleFileBuilder one_block = header_only;
    one_block.block(1, 0.0f, {{1.0f, 2.0f, 3.0f, 4.0f}});
    sandbox.write_file("one_block.ztp", one_block.text());

    struct Case {
        Arguments arguments;
        std::string message;
    };
    // A missing block is named by the end of the range: 5-9 reports block 9, not 5. For 1-3 the
    // blocks 1 and 2 exist, but standard output stays empty, unlike a range that meets damage.
    // 4000000000 does not fit a signed 32-bit number and must still be repeated unchanged. The
    // three forms of the count cover none, one and several blocks.
    const Case cases[] = {
        {{kExampleSeriesOutput, "--csv", "3"},
         "run__bin.ztp: no block 3: the file holds 3 blocks, 0 to 2"},
        {{kExampleSeriesOutput, "--csv", "4000000000"},
         "run__bin.ztp: no block 4000000000: the file holds 3 blocks, 0 to 2"},
        {{"no_blocks.ztp", "--csv", "0"}, "no_blocks.ztp: no block 0: the file holds 0 blocks"},
        {{"one_block.ztp", "--csv", "1"},
         "one_block.ztp: no block 1: the file holds 1 block, block 0"},
        {{kExampleSeriesOutput, "--csv", "1-3"},
         "run__bin.ztp: no block 3: the file holds 3 blocks, 0 to 2"},
        {{kExampleSeriesOutput, "--csv", "5-9"},
         "run__bin.ztp: no block 9: the file holds 3 blocks, 0 to 2"},
        {{"no_blocks.ztp", "--csv", "0-0"}, "no_blocks.ztp: no block 0: the file holds 0 blocks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        expect_console(sandbox.run_dump(c.arguments),
                       {"", "zuravavere-dump: " + c.message + "\n", 1});
    }
}

TEST(DumpErrorTest, FileThatCannotBeOpenedOrRead) {
    Sandbox sandbox;
    // Writing a file inside it is what creates the folder.
    sandbox.write_file("folder/inside.txt", "");
    // A directory can be opened for reading on Linux and fails at the first read, hence cannot
    // read rather than cannot open.
    const std::pair<Arguments, std::string> cases[] = {
        {{"missing.ztp"}, "missing.ztp: cannot open: No such file or directory"},
        {{"missing.ztp", "--csv", "0"}, "missing.ztp: cannot open: No such file or directory"},
        {{"folder"}, "folder: cannot read: Is a directory"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        expect_console(sandbox.run_dump(arguments), {"", "zuravavere-dump: " + message + "\n", 1});
    }
}

TEST(DumpErrorTest, CommandLineMistakesShowUsageWithStatusTwo) {
    // The shared start of the messages for a value that is neither a number, a range nor all. The
    // value follows in quotes, just as it was typed.
    const std::string kNotBlocks =
        "--csv needs a block number (0, 1, ...), a range A-B or all, not ";
    // After --csv, -1 and -2 are taken as its value and refused as such, not as unknown options.
    // 2-1 is well formed, so it gets a reason of its own. Two different modes and the same mode
    // given twice are also told apart.
    const std::pair<Arguments, std::string> cases[] = {
        {{}, "no FILE given"},
        {{"out.ztp", "--csv"}, "--csv needs a block number"},
        {{"out.ztp", "--csv", "x"}, kNotBlocks + "\"x\""},
        {{"out.ztp", "--csv", "-1"}, kNotBlocks + "\"-1\""},
        {{"out.ztp", "--csv", "2.0"}, kNotBlocks + "\"2.0\""},
        {{"out.ztp", "--csv", "3-"}, kNotBlocks + "\"3-\""},
        {{"out.ztp", "--csv", "-2"}, kNotBlocks + "\"-2\""},
        {{"out.ztp", "--csv", "a-b"}, kNotBlocks + "\"a-b\""},
        {{"out.ztp", "--csv", "2-1"}, "--csv 2-1: the range ends before it starts"},
        {{"out.ztp", "--table"}, "unknown option --table"},
        {{"out.ztp", "--json", "--vtk", "d"}, "--csv, --vtk and --json exclude each other"},
        {{"out.ztp", "--vtk", "va", "--vtk", "vb"}, "--vtk given twice: one mode per run"},
        {{"out.ztp", "--csv", "all", "--csv", "0"}, "--csv given twice: one mode per run"},
        {{"-s", "out.ztp"}, "unknown option -s"},
        {{"a.ztp", "b.ztp"}, "one FILE only; \"b.ztp\" is one too many"},
    };
    // The sandbox stays empty: out.ztp does not exist, so a mistake has to be found before the
    // file is opened, or the message would be about the file and the status 1.
    Sandbox sandbox;
    for (const auto& [arguments, reason] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        expect_console(sandbox.run_dump(arguments),
                       {"", "zuravavere-dump: " + reason + "\n" + kUsageLine, 2});
    }
}

TEST(DumpErrorTest, HelpOnStandardOutput) {
    Sandbox sandbox;
    // The last command line names a missing file along with --help, and help must win without an
    // error about that file.
    for (const Arguments& arguments :
         {Arguments{"-h"}, Arguments{"--help"}, Arguments{"missing.ztp", "--help"}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const ToolResult result = sandbox.run_dump(arguments);
        // rfind from position 0 can match at the very start and nowhere else, so this asks that
        // the help text begin with the usage line. More text may follow it.
        EXPECT_EQ(result.standard_output.rfind(kUsageLine, 0), 0u) << result.standard_output;
        EXPECT_NE(result.standard_output.find("--csv N"), std::string::npos);
        EXPECT_EQ(result.standard_error, "");
        EXPECT_EQ(result.exit_status, 0);
    }
}

TEST(DumpErrorTest, VersionOnStandardOutput) {
    Sandbox sandbox;
    // The expected number is the version macro given to this test when it is built, so the line
    // need not change with a new version.
    expect_console(sandbox.run_dump({"--version"}),
                   {std::string("zuravavere-dump ") + ZURAVAVERE_VERSION + "\n", "", 0});
}

}  // namespace
}  // namespace zuravavere::end_to_end
