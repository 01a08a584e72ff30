// What the end-to-end tests of zuravavere-dump need around a run: the example
// series converted by the real converter, a swapped copy of a plain file, and
// readers of the .ztp text and of CSV that are independent of the tool.
#pragma once

#include <string>
#include <vector>

#include "run_tool.h"

namespace zuravavere::end_to_end {

// The example series in examples/, in step order.
inline const std::vector<std::string> kExampleSeries = {"run_0100.ztp", "run_0200.ztp",
                                                        "run_0300.ztp"};
inline constexpr const char* kExampleSeriesOutput = "run__bin.ztp";

std::string example_text(const std::string& name);

// Copies the example series into the sandbox and converts it with zuravavere;
// a test failure unless the conversion succeeds.
void convert_example_series(Sandbox& sandbox);

// PLAIN with every word of its header, blocks and records byte-reversed and
// its 80-byte text fields as they are: what the converter's -s writes.
Bytes swap_words(const Bytes& plain);

std::string as_text(const Bytes& bytes);

// A .ztp file's variable names and point lines (x, y, z, then the values),
// each number read with strtof.
struct ZtpContents {
    std::vector<std::string> labels;
    std::vector<std::vector<float>> points;
};
ZtpContents parse_ztp(const std::string& text);

// Rows of RFC 4180 fields, quotes undone; every line must end in CR LF.
std::vector<std::vector<std::string>> parse_csv(const std::string& text);

}  // namespace zuravavere::end_to_end
