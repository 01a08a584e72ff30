// The names of a series of files written from one particle file, one per
// block (--vtk's .vtp files, --plot all's pictures): the stem, the numbered
// file names and where they go.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zuravavere::dump {

// The series' name: FILE's last path component without "_bin.ztp"
// ("run__bin.ztp" gives "run_"), or else without its last extension. Bytes
// that XML could only show as escapes (not UTF-8, control bytes) become "_",
// so that the collection can name the files; "particles" when nothing is left.
std::string series_stem(std::string_view file_name);

// STEM_NNNN.vtp (or another EXTENSION): the index zero-padded to the width
// of LAST_INDEX, at least 4 digits.
std::string block_file_name(std::string_view stem, std::int64_t index, std::int64_t last_index,
                            std::string_view extension = ".vtp");

// NAME inside DIRECTORY.
std::string path_in(const std::string& directory, const std::string& name);

}  // namespace zuravavere::dump
