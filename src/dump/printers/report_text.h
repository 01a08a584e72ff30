// The report's text around its blocks: the file header described line by
// line, and the closing line with the totals; and the format name made fit
// for a line of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dump/file/particle_file_reader.h"
#include "dump/text/text_sink.h"

namespace zuravavere::dump {

// File name, format name and version, byte order and the numbered variable
// names (shown_variable_name), each line ended by LF, then an empty line,
// into OUT.
void describe_header(std::string_view file_name, const ParticleFileHeader& header, TextSink& out);

// A control character in the format name would break the layout; it is shown
// as \xNN.
std::string printable_name(std::string_view name);

// The closing line: how many blocks and particles the file holds, and its size.
std::string describe_totals(std::int64_t blocks, std::int64_t particles, std::int64_t bytes);

}  // namespace zuravavere::dump
