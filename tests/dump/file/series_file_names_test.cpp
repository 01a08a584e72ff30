/*
 * Checks with tables of cases how series_stem turns an input path into the base name of a series,
 * and how block_file_name joins a stem, a padded block index and the .vtp ending.
 */
#include "dump/file/series_file_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace zuravavere::dump {
namespace {

TEST(SeriesFileNames, StemFromTheFileName) {
    // In the .ztp cases a closing _bin goes with the extension, and only one underscore with it. A
    // stem left empty becomes particles. A tab and each byte that is not valid UTF-8 become an
    // underscore, while a valid two-byte letter stays.
    const std::pair<std::string, std::string> cases[] = {
        {"run__bin.ztp", "run_"},  // the converter's output name keeps its underscore
        {"dir/sub/p_bin.ztp", "p"},
        {"0100_bin.ztp", "0100"},
        {"a___bin.ztp", "a__"},
        {"run__bin.ztp.bak", "run__bin.ztp"},
        {"flow.dat", "flow"},
        {"archive.tar.gz", "archive.tar"},
        {"noext", "noext"},
        {"dir.d/noext", "noext"},
        {".hidden", ".hidden"},
        {"__bin.ztp", "_"},
        {"_bin.ztp", "particles"},
        {"dir/_bin.ztp", "particles"},
        {"\x83\x66\x81\x5B\x83\x5E__bin.ztp", "_f_[_^_"},  // Shift-JIS bytes
        {"caf\xC3\xA9__bin.ztp", "caf\xC3\xA9_"},
        {"tab\there_bin.ztp", "tab_here"},
    };
    for (const auto& [file, stem] : cases) {
        EXPECT_EQ(series_stem(file), stem) << file;
    }
}

TEST(SeriesFileNames, BlockFileNamesArePaddedToTheLastIndex) {
    struct Case {
        std::int64_t index;
        std::int64_t last_index;
        const char* name;
    };
    // The width is the digit count of last_index, but at least four: index 7 gives 0007 when the
    // last is 9999 and 00007 when it is 10000.
    const Case cases[] = {
        {0, 0, "run_0000.vtp"},           {7, 9999, "run_0007.vtp"},
        {7, 10000, "run_00007.vtp"},      {10000, 10000, "run_10000.vtp"},
        {12, 1234567, "run_0000012.vtp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(block_file_name("run", c.index, c.last_index), c.name);
    }
}

}  // namespace
}  // namespace zuravavere::dump
