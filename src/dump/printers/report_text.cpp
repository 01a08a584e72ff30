/*
 * Builds the plain text that stands before and after a report's blocks. The header description
 * goes to the sink in pieces, while the totals come back as a string for the caller to write.
 * Control characters in the format name are escaped here, and variable names go through
 * shown_variable_name().
 */
#include "dump/printers/report_text.h"

#include "dump/text/formatted_text.h"
#include "dump/text/variable_names.h"

namespace zuravavere::dump {

namespace {

const char* byte_order_name(format::ByteOrder order) {
    return order == format::ByteOrder::plain ? "plain (little-endian words)"
                                             : "swapped (big-endian words)";
}

}  // namespace

std::string printable_name(std::string_view name) {
    std::string shown;
    for (const char c : name) {
        // Where char is signed, a byte such as 0xE9 would be negative and pass the test for
        // control characters. As unsigned it is copied unchanged, while a line feed becomes \x0A.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            append_formatted(shown, "\\x%02X", static_cast<unsigned>(byte));
        } else {
            shown.push_back(c);
        }
    }
    return shown;
}

void describe_header(std::string_view file_name, const ParticleFileHeader& header, TextSink& out) {
    std::string text = "file        ";
    text += file_name;
    text += "\nformat      " + printable_name(header.format_name) + " " +
            std::to_string(header.major_version) + "." + std::to_string(header.minor_version);
    text += "\nbyte order  ";
    text += byte_order_name(header.byte_order);
    text += "\nvariables   " + std::to_string(header.labels.size()) + "\n";
    // Handed over before the names, which follow one at a time, so a long list is never gathered
    // in one string.
    out.append(text);
    for (std::size_t i = 0; i < header.labels.size(); ++i) {
        append_formatted(out, "%6zu  ", i + 1);
        out.append(shown_variable_name(header.labels[i]));
        out.append('\n');
    }
    out.append('\n');
}

std::string describe_totals(std::int64_t blocks, std::int64_t particles, std::int64_t bytes) {
    std::string text = "\n";
    // Exactly 1 takes the singular, so 0 reads as a plural: "1 block, 0 particles, 84 bytes".
    append_formatted(text, "%lld block%s, %lld particle%s, %lld bytes\n",
                     static_cast<long long>(blocks), blocks == 1 ? "" : "s",
                     static_cast<long long>(particles), particles == 1 ? "" : "s",
                     static_cast<long long>(bytes));
    return text;
}

}  // namespace zuravavere::dump
