#include "dump/vtk/vtk_names.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dump/text/text_bytes.h"
#include "dump/text/xml_text.h"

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
    EXPECT_EQ(utf8_character_length(""), 0u);
}

TEST(VtkNames, ArrayNamesAreTrimmedEscapedAndUnique) {
    const std::vector<std::string> labels = {"u",   "u   ", "number", "u_2",   "a&b",
                                             "a&b", "u",    "",       "x  y ", "number"};
    EXPECT_EQ(vtk_array_names(labels),
              (std::vector<std::string>{"u", "u_2", "number_2", "u_2_2", "a&amp;b", "a&amp;b_2",
                                        "u_3", "variable_8", "x  y", "number_3"}));
}

// The array names are the shown names: a byte and the four characters of its
// escape show alike, so the second gets a suffix; an all-blank name is empty.
TEST(VtkNames, ArrayNamesAreTheShownNames) {
    const std::vector<std::string> labels = {"caf\xE9  ", "caf\\xE9", "<\t>", "   "};
    EXPECT_EQ(vtk_array_names(labels),
              (std::vector<std::string>{"caf\\xE9", "caf\\xE9_2", "&lt;\\x09&gt;", "variable_4"}));
}

}  // namespace
}  // namespace zuravavere::dump
