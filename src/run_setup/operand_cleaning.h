// An operand as a name: what both fronts keep of each file operand.
#pragma once

#include <string>

namespace zuravavere {

// Drops leading spaces and quotes, then keeps what comes before the first
// vertical bar or quote that is not the second byte of a Shift-JIS
// character, paired from the start of what is kept.
void clean_argument(std::string& text);

}  // namespace zuravavere
