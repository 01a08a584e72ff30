/*
 * Builds the text of the table view as returned strings and writes to no output itself. A
 * TableLayout works out headings and widths once from the labels; heading(), row() and width()
 * then all read those stored widths, so one layout has to serve a whole table for its columns to
 * line up. The range columns lie flat, a minimum then a maximum for x, y, z and each label in
 * turn, and row() expects the statistics to number their columns in that same order.
 */
#include "dump/table_report.h"

#include <algorithm>
#include <cstdio>

namespace zuravavere::dump {

namespace {

constexpr int kBlockWidth = 6;
constexpr int kStepWidth = 11;  // "-2147483648"
// Ten digits hold the largest 32-bit count, 2147483647.
constexpr int kParticlesWidth = 10;
constexpr int kNumberWidth = 12;  // "%g" of a float: at most "-1.17549e-38"
constexpr const char* kColumnGap = "  ";

const char* byte_order_name(format::ByteOrder order) {
    return order == format::ByteOrder::plain ? "plain (little-endian words)"
                                             : "swapped (big-endian words)";
}

template <typename... Values>
void append_formatted(std::string& text, const char* format, Values... values) {
    char field[128];
    const int length = std::snprintf(field, sizeof field, format, values...);
    // snprintf returns the length it wanted, not what fitted, and a negative number on failure.
    // The clamp turns 200 into the 127 bytes really in the array, and -1 into an empty append.
    text.append(field, static_cast<std::size_t>(std::clamp(length, 0, int{sizeof field} - 1)));
}

// Right-aligns TEXT in WIDTH, after the gap that separates columns.
void append_column(std::string& text, std::string_view field, int width) {
    text += kColumnGap;
    // Compared before subtracting, since the difference is unsigned and would wrap for a field
    // longer than its column. "TIME" in 12 gets 8 blanks; a longer field gets none and pushes the
    // rest of the line right.
    const auto padding = static_cast<std::size_t>(width) > field.size()
                             ? static_cast<std::size_t>(width) - field.size()
                             : 0;
    text.append(padding, ' ');
    text += field;
}

void append_number(std::string& text, double value, int width) {
    text += kColumnGap;
    // %g keeps six significant digits, so 1234567 is shown as 1.23457e+06.
    append_formatted(text, "%*g", width, value);
}

}  // namespace

std::string printable_name(std::string_view name) {
    std::string shown;
    for (const char c : name) {
        // Where char is signed, a byte such as 0xE3 would be negative and pass for a control
        // character; as unsigned it is kept, so UTF-8 names go through whole. A tab becomes the
        // four characters \x09.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            append_formatted(shown, "\\x%02X", static_cast<unsigned>(byte));
        } else {
            shown.push_back(c);
        }
    }
    return shown;
}

std::string describe_header(std::string_view file_name, const ParticleFileHeader& header) {
    std::string text = "file        ";
    text += file_name;
    text += "\nformat      " + printable_name(header.format_name) + " " +
            std::to_string(header.major_version) + "." + std::to_string(header.minor_version);
    text += "\nbyte order  ";
    text += byte_order_name(header.byte_order);
    text += "\nvariables   " + std::to_string(header.labels.size()) + "\n";
    for (std::size_t i = 0; i < header.labels.size(); ++i) {
        // Variables are numbered from 1, in the order the header lists them.
        append_formatted(text, "%6zu  ", i + 1);
        text += printable_name(header.labels[i]) + "\n";
    }
    text += "\n";
    return text;
}

TableLayout::TableLayout(const std::vector<std::string>& labels) {
    std::vector<std::string> columns = {"x", "y", "z"};
    for (const std::string& label : labels) {
        columns.push_back(printable_name(label));
    }
    // A heading longer than a number widens its column: "temperature min" has 15 bytes, so that
    // column is 15 wide, while "x min" stays at 12. The heading is stored first because its width
    // is measured from back().
    for (const std::string& column : columns) {
        for (const char* end : {" min", " max"}) {
            range_headings_.push_back(column + end);
            range_widths_.push_back(
                std::max(kNumberWidth, static_cast<int>(range_headings_.back().size())));
        }
    }
}

// Must add up the same widths and gaps as heading() and row(), without the LF. The four fixed
// columns and their three gaps make 45, and each range column adds at least 14, so a layout
// without labels is 45 + 6 * 14 = 129 wide.
int TableLayout::width() const noexcept {
    int width = kBlockWidth + 2 + kStepWidth + 2 + kNumberWidth + 2 + kParticlesWidth;
    for (const int range_width : range_widths_) {
        width += 2 + range_width;
    }
    return width;
}

std::string TableLayout::heading() const {
    std::string text;
    // The first column has no gap before it, hence no append_column here; row() starts the same
    // way.
    append_formatted(text, "%*s", kBlockWidth, "block");
    append_column(text, "step", kStepWidth);
    append_column(text, "TIME", kNumberWidth);
    append_column(text, "particles", kParticlesWidth);
    for (std::size_t i = 0; i < range_headings_.size(); ++i) {
        append_column(text, range_headings_[i], range_widths_[i]);
    }
    text += "\n";
    return text;
}

std::string TableLayout::row(const BlockStart& block, const BlockStatistics& statistics) const {
    std::string text;
    append_formatted(text, "%*lld", kBlockWidth, static_cast<long long>(block.index));
    text += kColumnGap;
    append_formatted(text, "%*d", kStepWidth, block.step_number);
    append_number(text, block.time, kNumberWidth);
    text += kColumnGap;
    append_formatted(text, "%*d", kParticlesWidth, block.particle_count);
    const bool empty = statistics.record_count() == 0;
    for (std::int64_t column = 0; column < statistics.column_count(); ++column) {
        // Two entries per column: column 3, the first label, has its minimum at 6 and its maximum
        // at 7. The statistics may therefore have no more columns than the layout was built for.
        const std::size_t i = 2 * static_cast<std::size_t>(column);
        // Without records there is no minimum or maximum to ask for, so range() is not called.
        if (empty) {
            append_column(text, "-", range_widths_[i]);
            append_column(text, "-", range_widths_[i + 1]);
            continue;
        }
        const ColumnRange range = statistics.range(column);
        append_number(text, range.minimum, range_widths_[i]);
        append_number(text, range.maximum, range_widths_[i + 1]);
    }
    text += "\n";
    return text;
}

std::string describe_totals(std::int64_t blocks, std::int64_t particles, std::int64_t bytes) {
    std::string text = "\n";
    // Only a count of exactly 1 drops the "s": "1 block, 0 particles, 512 bytes".
    append_formatted(text, "%lld block%s, %lld particle%s, %lld bytes\n",
                     static_cast<long long>(blocks), blocks == 1 ? "" : "s",
                     static_cast<long long>(particles), particles == 1 ? "" : "s",
                     static_cast<long long>(bytes));
    return text;
}

}  // namespace zuravavere::dump
