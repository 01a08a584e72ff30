#include "dump/printers/json_report.h"

#include "dump/text/json_text.h"
#include "dump/text/variable_names.h"

namespace zuravavere::dump {

JsonReport::JsonReport(std::string_view file_name, const ParticleFileHeader& header)
    : file_name_(file_name), header_(header), column_names_{"\"x\"", "\"y\"", "\"z\""} {
    for (const std::string& label : header.labels) {
        column_names_.push_back(json_string(shown_variable_name(label)));
    }
}

std::string JsonReport::opening() const {
    std::string text = "{\n  \"file\": " + json_string(file_name_) + ",\n";
    text += "  \"format\": {\"name\": " + json_string(header_.format_name) +
            ", \"major_version\": " + std::to_string(header_.major_version) +
            ", \"minor_version\": " + std::to_string(header_.minor_version) + "},\n";
    text += "  \"byte_order\": ";
    text += header_.byte_order == format::ByteOrder::plain ? "\"plain\"" : "\"swapped\"";
    text += ",\n  \"variables\": [";
    for (std::size_t i = 3; i < column_names_.size(); ++i) {
        text += (i == 3 ? "" : ", ") + column_names_[i];
    }
    // The shown names can coincide or hide a byte (\xE9 stands for the byte
    // and for those four characters alike); the stored bytes cannot.
    text += "],\n  \"stored_names\": [";
    for (std::size_t i = 0; i < header_.labels.size(); ++i) {
        text += (i == 0 ? "" : ", ") + json_byte_string(header_.labels[i]);
    }
    text += "],\n  \"blocks\": [";
    return text;
}

std::string JsonReport::block(const BlockStart& block, const BlockStatistics& statistics) const {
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
            continue;
        }
        const ColumnRange range = statistics.range(static_cast<std::int64_t>(column));
        text += json_float(range.minimum) + ", \"max\": " + json_float(range.maximum) + "}";
    }
    text += "]}";
    return text;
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
