#include "dump/printers/range_list_report.h"

#include <algorithm>
#include <string_view>

#include "dump/text/float_text.h"
#include "dump/text/formatted_text.h"
#include "dump/text/variable_names.h"

namespace zuravavere::dump {

namespace {

constexpr int kNumberWidth = 12;  // "%g" of a float: at most "-1.17549e-38"
constexpr std::string_view kIndent = "  ";

// A column's line: the indent, the name column, then two numbers each after a gap of 2.
static_assert(static_cast<int>(kIndent.size()) + RangeListLayout::kNameColumnMax +
                      2 * (2 + kNumberWidth) <=
                  kMaxReportWidth,
              "a line of figures must fit in the report's width");

}  // namespace

RangeListLayout::RangeListLayout(const std::vector<std::string>& labels)
    : names_{"x", "y", "z"}, name_width_(static_cast<int>(std::string_view("column").size())) {
    names_.reserve(names_.size() + labels.size());
    for (const std::string& label : labels) {
        // A copy is kept at the name's length; the escaped text was built
        // with room to grow, which 65,536 long names would hold in vain.
        const std::string shown = shown_variable_name(label);
        names_.push_back(shown);
    }
    for (const std::string& name : names_) {
        const auto length = static_cast<int>(name.size());
        if (length <= kNameColumnMax) {
            name_width_ = std::max(name_width_, length);
        }
    }
}

std::string RangeListLayout::heading() const {
    std::string text(kIndent);
    append_formatted(text, "%-*s  %*s  %*s\n", name_width_, "column", kNumberWidth, "min",
                     kNumberWidth, "max");
    return text;
}

void RangeListLayout::block(const BlockStart& block, const BlockStatistics& statistics,
                            TextSink& out) const {
    std::string text;
    append_formatted(text, "block %lld  step %d  TIME %g  particles %d\n",
                     static_cast<long long>(block.index), block.step_number,
                     static_cast<double>(shown_float(block.time)), block.particle_count);
    const bool empty = statistics.record_count() == 0;
    for (std::size_t column = 0; column < names_.size(); ++column) {
        const std::string& name = names_[column];
        text += kIndent;
        if (static_cast<int>(name.size()) > kNameColumnMax) {
            text += name + "\n";
            text += kIndent;
            text.append(static_cast<std::size_t>(name_width_), ' ');
        } else {
            text += name;
            text.append(static_cast<std::size_t>(name_width_) - name.size(), ' ');
        }
        if (empty) {
            append_formatted(text, "  %*s  %*s\n", kNumberWidth, "-", kNumberWidth, "-");
        } else {
            const ColumnRange range = statistics.range(static_cast<std::int64_t>(column));
            append_formatted(text, "  %*g  %*g\n", kNumberWidth,
                             static_cast<double>(shown_float(range.minimum)), kNumberWidth,
                             static_cast<double>(shown_float(range.maximum)));
        }
        // A line at a time: a block of many long names is tens of MB of text.
        out.append(text);
        text.clear();
    }
    out.append(text);
}

}  // namespace zuravavere::dump
