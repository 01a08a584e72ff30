#pragma once

#include <string>
#include <string_view>

namespace zuravavere {

// The output name for the first input: its cleaned name without a ".ztp"
// extension and without its step text at the end, followed by "_bin.ztp".
std::string derive_output_name(std::string_view name, std::string_view step);

}  // namespace zuravavere
