// Byte-for-byte comparison of two outputs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zuravavere::bench {

// The first difference between two files, or nothing when they are equal;
// a difference past HEADER_BYTES and a block's 12 leading bytes is also
// given as the particle record of RECORD_BYTES it falls in.
std::optional<std::string> compare_files(const std::string& a_path, const std::string& b_path,
                                         std::int64_t header_bytes, std::int64_t record_bytes);

}  // namespace zuravavere::bench
