#include "dump/printers/json_report.h"

#include "dump/text/json_text.h"
#include "dump/text/variable_names.h"

namespace zuravavere::dump {

JsonReport::JsonReport(std::string_view file_name, const ParticleFileHeader& header)
    : file_name_(file_name), header_(header), column_names_{"\"x\"", "\"y\"", "\"z\""} {
    column_names_.reserve(column_names_.size() + header.labels.size());
    for (const std::string& label : header.labels) {
        // A copy is kept at the name's length; the escaped text was built
        // with room to grow, which 65,536 long names would hold in vain.
        const std::string name = json_string(shown_variable_name(label));
        column_names_.push_back(name);
    }
}

void JsonReport::opening(TextSink& out) const {
    std::string text = "{\n  \"file\": " + json_string(file_name_) + ",\n";
    text += "  \"format\": {\"name\": " + json_string(header_.format_name) +
            ", \"major_version\": " + std::to_string(header_.major_version) +
            ", \"minor_version\": " + std::to_string(header_.minor_version) + "},\n";
    text += "  \"byte_order\": ";
    text += header_.byte_order == format::ByteOrder::plain ? "\"plain\"" : "\"swapped\"";
    text += ",\n  \"variables\": [";
    out.append(text);
    for (std::size_t i = 3; i < column_names_.size(); ++i) {
        out.append(i == 3 ? "" : ", ");
        out.append(column_names_[i]);
    }
    // The shown names can coincide or hide a byte (\xE9 stands for the byte
    // and for those four characters alike); the stored bytes cannot.
    out.append("],\n  \"stored_names\": [");
    for (std::size_t i = 0; i < header_.labels.size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        out.append(json_byte_string(header_.labels[i]));
    }
    out.append("],\n  \"blocks\": [");
}

void JsonReport::block(const BlockStart& block, const BlockStatistics& statistics,
                       TextSink& out) const {
    std::string text = block.index == 0 ? "\n" : ",\n";
    text += "    {\"index\": " + std::to_string(block.index) +
            ", \"step\": " + std::to_string(block.step_number) +
            ", \"time\": " + json_float(block.time) +
            ", \"particles\": " + std::to_string(block.particle_count) + ",\n";
    text += "     \"ranges\": [";
    // A block of no particles has no smallest or largest value: null.
    const bool empty = statistics.record_count() == 0;
    for (std::size_t column = 0; column < column_names_.size(); ++column) {
        text += column == 0 ? "\n" : ",\n";
        text += "       {\"column\": " + column_names_[column] + ", \"min\": ";
        if (empty) {
            text += "null, \"max\": null}";
        } else {
            const ColumnRange range = statistics.range(static_cast<std::int64_t>(column));
            text += json_float(range.minimum) + ", \"max\": " + json_float(range.maximum) + "}";
        }
        // A column at a time: a block of many long names is tens of MB of text.
        out.append(text);
        text.clear();
    }
    out.append("]}");
}

std::string JsonReport::closing(std::int64_t blocks, std::int64_t particles,
                                std::int64_t bytes) const {
    std::string text = blocks == 0 ? "],\n" : "\n  ],\n";
    text += "  \"totals\": {\"blocks\": " + std::to_string(blocks) +
            ", \"particles\": " + std::to_string(particles) +
            ", \"bytes\": " + std::to_string(bytes) + "}\n}\n";
    return text;
}

}  // namespace zuravavere::dump
