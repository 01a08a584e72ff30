/*
 * Checks the text helpers behind VTK output: escaping for XML attributes, array names, the stem
 * taken from a file name, and block file names. Array names come out escaped like attribute text,
 * and block_file_name joins a stem to a padded index.
 */
#include "dump/vtk_names.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dump/text_bytes.h"
#include "dump/xml_text.h"

namespace zuravavere::dump {
namespace {

TEST(XmlText, EscapesMarkupInvalidUtf8AndControlBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain name", "plain name"},
        {"a & b <c> \"d\" 'e'", "a &amp; b &lt;c&gt; &quot;d&quot; 'e'"},
        {"\x83\x6F\x83\x43", "\\x83o\\x83C"},                      // Shift-JIS
        {"\xE6\xB8\xA9\xE5\xBA\xA6", "\xE6\xB8\xA9\xE5\xBA\xA6"},  // UTF-8 stays
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                  // four bytes
        {"tab\there\n\x7F", "tab\\x09here\\x0A\\x7F"},
        {"\xC0\xAF", "\\xC0\\xAF"},                    // overlong
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\xE6\xB8", "\\xE6\\xB8"},                    // cut short
        {"\\x41", "\\x41"},                            // a backslash is itself
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(xml_attribute_text(bytes), text) << bytes;
    }
    // Empty input has no first character, so the length is 0.
    EXPECT_EQ(utf8_character_length(""), 0u);
}

// The name number counts as taken from the start, so its first label already becomes number_2. The
// second u takes u_2, which pushes the label u_2 to u_2_2, and the last u gets u_3. An empty label
// is named by its position from 1, here variable_8.
TEST(VtkNames, ArrayNamesAreTrimmedEscapedAndUnique) {
    const std::vector<std::string> labels = {"u",   "u   ", "number", "u_2",   "a&b",
                                             "a&b", "u",    "",       "x  y ", "number"};
    EXPECT_EQ(vtk_array_names(labels),
              (std::vector<std::string>{"u", "u_2", "number_2", "u_2_2", "a&amp;b", "a&amp;b_2",
                                        "u_3", "variable_8", "x  y", "number_3"}));
}

// The directory is dropped, and so is a final _bin.ztp or else the last extension:
// run__bin.ztp.bak loses just .bak. An empty rest becomes particles, and a leading dot starts no
// extension. Control bytes and bytes that are not valid UTF-8 each turn into an underscore.
TEST(VtkNames, SeriesStemFromTheFileName) {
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

// The index is padded to the digits of last_index, but to at least four: 7 gives 0007 with 9999
// and 00007 with 10000. Names of one series thus sort in index order.
TEST(VtkNames, BlockFileNamesArePaddedToTheLastIndex) {
    struct Case {
        std::int64_t index;
        std::int64_t last_index;
        const char* name;
    };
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
