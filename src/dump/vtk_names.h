// Names in an export for ParaView: of the point data arrays, as XML attribute
// text, and of the files of the series.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zuravavere::dump {

// The name of the array of particle numbers; a variable of that name is renamed.
inline constexpr std::string_view kNumberArrayName = "number";

// One name per variable, in file order, as attribute text: the stored name
// without trailing blanks, escaped (xml_attribute_text); a name equal to an
// earlier one or to "number" gets the first free suffix of _2, _3, ...; an
// empty name is "variable_I", I counting the variables from 1.
std::vector<std::string> vtk_array_names(const std::vector<std::string>& labels);

// The series' name: FILE's last path component without "_bin.ztp"
// ("run__bin.ztp" gives "run_"), or else without its last extension. Bytes
// that XML could only show as escapes (not UTF-8, control bytes) become "_",
// so that the collection can name the files; "particles" when nothing is left.
std::string series_stem(std::string_view file_name);

// STEM_NNNN.vtp (or another EXTENSION): the index zero-padded to the width
// of LAST_INDEX, at least 4 digits.
std::string block_file_name(std::string_view stem, std::int64_t index, std::int64_t last_index,
                            std::string_view extension = ".vtp");

}  // namespace zuravavere::dump
