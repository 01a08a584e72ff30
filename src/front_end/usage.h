#pragma once

#include <string>

namespace zuravavere {

// The usage text, as -h prints it.
const std::string& usage_text();

}  // namespace zuravavere
