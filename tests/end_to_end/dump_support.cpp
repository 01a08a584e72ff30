/*
 * Prepares converted files for the tests and reads text formats back for comparison. The example
 * series goes from disk into a sandbox and through the converter; a plain file can then be copied
 * with its words reversed, which gives the other byte order without a second conversion. The .ztp
 * and CSV readers are small parsers of their own that record malformed text as a test failure and
 * still return what they have, so a caller goes on after a failure.
 */
#include "dump_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zuravavere::end_to_end {

namespace {

constexpr std::size_t kTextField = 80;
// The 4-byte magic, the 80-byte format name and two 4-byte version words put the variable count at
// byte 92.
constexpr std::size_t kLabelCountOffset = 4 + kTextField + 8;

void reverse_word(Bytes& bytes, std::size_t offset) {
    std::swap(bytes[offset], bytes[offset + 3]);
    std::swap(bytes[offset + 1], bytes[offset + 2]);
}

// Builds the value from the highest byte down, so the host's byte order does not matter: 03 00 00
// 00 gives 3.
std::uint32_t little_endian_word(const Bytes& bytes, std::size_t offset) {
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i) {
        word = word << 8 | bytes[offset + static_cast<std::size_t>(i)];
    }
    return word;
}

// A final newline adds no empty last line, while blank lines inside the text are kept, so that
// line numbers still match the file.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<float> read_numbers(const std::string& line) {
    std::vector<float> numbers;
    const char* cursor = line.c_str();
    for (;;) {
        char* end = nullptr;
        const float value = std::strtof(cursor, &end);
        // strtof leaves END at the cursor when no number follows, at the line's end or at a word;
        // without this exit the loop would never finish.
        if (end == cursor) {
            return numbers;
        }
        numbers.push_back(value);
        cursor = end;
    }
}

}  // namespace

std::string example_text(const std::string& name) {
    std::ifstream file(std::filesystem::path(ZURAVAVERE_EXAMPLES) / name, std::ios::binary);
    EXPECT_TRUE(file.good()) << "missing example " << name;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void convert_example_series(Sandbox& sandbox) {
    for (const std::string& name : kExampleSeries) {
        sandbox.write_file(name, example_text(name));
    }
    const ToolResult result = sandbox.run(kExampleSeries);
    // A failed ASSERT leaves only this function, so the calling test still runs on.
    ASSERT_EQ(result.exit_status, 0) << "converting the example series";
    ASSERT_TRUE(sandbox.exists(kExampleSeriesOutput));
}

Bytes swap_words(const Bytes& plain) {
    Bytes swapped = plain;
    if (plain.size() < kLabelCountOffset + 4) {
        ADD_FAILURE() << "no whole header to swap";
        return swapped;
    }
    // Decides where words resume after the names, which stay as they are: 3 variables give 92 + 4
    // + 3 * 80 = 336.
    const std::size_t label_count = little_endian_word(plain, kLabelCountOffset);
    reverse_word(swapped, 0);  // magic; the format name follows
    for (std::size_t offset = 4 + kTextField; offset <= kLabelCountOffset; offset += 4) {
        reverse_word(swapped, offset);  // major and minor version, variable count
    }
    // After the names, blocks and records are words only.
    for (std::size_t offset = kLabelCountOffset + 4 + kTextField * label_count;
         offset + 4 <= plain.size(); offset += 4) {
        reverse_word(swapped, offset);
    }
    return swapped;
}

std::string as_text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

ZtpContents parse_ztp(const std::string& text) {
    const std::vector<std::string> lines = split_lines(text);
    ZtpContents contents;
    std::size_t next = 0;
    // Past the end this returns a static empty string, which outlives the call and which atoi
    // reads as 0, so a missing count starts no loop.
    auto take = [&]() -> const std::string& {
        static const std::string none;
        if (next == lines.size()) {
            ADD_FAILURE() << "the .ztp text ends early";
            return none;
        }
        return lines[next++];
    };
    std::istringstream first_line(take());
    std::string name;
    int major_version = 0;
    first_line >> name >> major_version;
    if (major_version == 2) {
        take();  // tags heading
        const int tag_count = std::atoi(take().c_str());
        for (int i = 0; i < tag_count; ++i) {
            take();
        }
    }
    take();  // variables heading
    const int label_count = std::atoi(take().c_str());
    for (int i = 0; i < label_count; ++i) {
        contents.labels.push_back(take());
    }
    while (next < lines.size()) {
        // atoi stops at the first character after the digits, so "12 1" gives 12 points.
        const int point_count = std::atoi(take().c_str());  // a version 2 tag may follow
        for (int i = 0; i < point_count; ++i) {
            contents.points.push_back(read_numbers(take()));
            // NEXT is already past the line just taken, which makes it that line's number counted
            // from 1.
            EXPECT_EQ(contents.points.back().size(), static_cast<std::size_t>(3 + label_count))
                << "point line " << next;
        }
    }
    return contents;
}

// A quote opens a quoted field only where the field is still empty; inside, commas and line ends
// are content and a doubled quote stands for one. The line a,"b ""c""" gives the fields a and b
// "c".
std::vector<std::vector<std::string>> parse_csv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field.push_back(c);
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.push_back(field);
            field.clear();
            rows.push_back(row);
            row.clear();
            // Steps over the LF, which the next round would otherwise report as a stray byte.
            ++i;
        } else if (c == '\r' || c == '\n' || c == '"') {
            ADD_FAILURE() << "stray byte " << static_cast<int>(c) << " at offset " << i
                          << " of the CSV";
            return rows;
        } else {
            field.push_back(c);
        }
    }
    EXPECT_TRUE(row.empty() && field.empty() && !quoted) << "the CSV's last line has no CR LF";
    return rows;
}

}  // namespace zuravavere::end_to_end
