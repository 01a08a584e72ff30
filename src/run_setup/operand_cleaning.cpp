#include "run_setup/operand_cleaning.h"

#include <string_view>

#include "names/single_byte_search.h"

namespace zuravavere {

void clean_argument(std::string& text) {
    const std::size_t start = text.find_first_not_of(" \"'");
    if (start == std::string::npos) {
        text.clear();
        return;
    }
    // A '|' that is the second byte of a double-byte character is part of
    // the name; quotes never are.
    const std::size_t length = find_single_byte_of(std::string_view(text).substr(start), "|\"'");
    text = text.substr(start, length);
}

}  // namespace zuravavere
