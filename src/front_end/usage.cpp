/*
 * Keeps the help text in one string, built on the first call and shared by reference with every
 * caller until the program exits.
 */
#include "front_end/usage.h"

namespace zuravavere {

const std::string& usage_text() {
    static const std::string text =
        "ZURAVAVERE V1.0 \n"
        "usage : zuravavere OPT [IN-FILE [IN-FILE...]]\n\n"
        "OPT:           -? or -h      this message\n"
        "               -s            swap output\n"
        "               -v            debug mode\n"
        "               -f [rate]     scaling facter\n"
        "\n";
    return text;
}

}  // namespace zuravavere
