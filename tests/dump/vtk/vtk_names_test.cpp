#include "dump/vtk/vtk_names.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>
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

// The first free suffix, pinned on the cases where a later name or an earlier
// one already looks like a suffixed name: base_2 taken before base repeats,
// a suffix given that a later name asks for, a suffix past one digit.
TEST(VtkNames, RepeatedNamesTakeTheFirstFreeSuffix) {
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{"p", "p_2", "p"}, {"p", "p_2", "p_3"}},
        {{"p", "p", "p_2"}, {"p", "p_2", "p_2_2"}},
        {{"p_2", "p", "p", "p"}, {"p_2", "p", "p_3", "p_4"}},
        {{"p", "p", "p_3", "p", "p"}, {"p", "p_2", "p_3", "p_4", "p_5"}},
        {{"p", "p_3", "p", "p", "p"}, {"p", "p_3", "p_2", "p_4", "p_5"}},
        {{"p_2", "p_2", "p", "p", "p_2"}, {"p_2", "p_2_2", "p", "p_3", "p_2_3"}},
        {{"number", "number_2", "number"}, {"number_2", "number_2_2", "number_3"}},
        {{"variable_2", "", "variable_2"}, {"variable_2", "variable_2_2", "variable_2_3"}},
        {{"u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u_10", "u", "u_1", "u_1"},
         {"u", "u_2", "u_3", "u_4", "u_5", "u_6", "u_7", "u_8", "u_9", "u_10", "u_11", "u_10_2",
          "u_12", "u_1", "u_1_2"}},
    };
    for (const auto& [labels, names] : cases) {
        EXPECT_EQ(vtk_array_names(labels), names) << testing::PrintToString(labels);
    }
}

// The search for each repeat from _2 on, as a plain reference, against random
// sequences of a few names that look like each other's suffixed forms.
TEST(VtkNames, RepeatedNamesMatchASearchFromTheFirstSuffix) {
    const std::string pool[] = {"p", "p_2", "p_3", "p_2_2", "p_4", "q", "number", "number_2", ""};
    std::mt19937 random(24);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    std::uniform_int_distribution<std::size_t> length(1, 40);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<std::string> labels(length(random));
        for (std::string& label : labels) {
            label = pool[pick(random)];
        }
        std::set<std::string> taken = {"number"};
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const std::string base = labels[i].empty()
                                         ? std::string("variable_").append(std::to_string(i + 1))
                                         : labels[i];
            std::string name = base;
            for (int suffix = 2; taken.count(name) != 0; ++suffix) {
                name = base + "_" + std::to_string(suffix);
            }
            taken.insert(name);
            expected.push_back(name);
        }
        ASSERT_EQ(vtk_array_names(labels), expected) << testing::PrintToString(labels);
    }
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
