// The -f value: the rate x, y and z are scaled by, and what the user is told
// when the value is not what it seems.
#pragma once

#include <string>
#include <string_view>

namespace zuravavere {

struct ScaleRate {
    float rate = 1.0f;             // the number at the start; 1 when there is none
    std::string_view number_text;  // the bytes of that number; empty when there is none
    bool whole = false;            // the number is all the text holds, blanks aside
};

// The number at the start of TEXT, after blanks, read as a point line's
// numbers are (no infinity, not-a-number or hexadecimal form); what follows
// it is ignored, and without one the rate is 1.
ScaleRate read_scale_rate(std::string_view text);

// The rate alone of read_scale_rate(TEXT): what the converter's -f sets.
float read_scale_factor(std::string_view text);

// The warning for a value that is not wholly one number, given with OPTION
// (without "zuravavere: warning: "), or the empty text when it is.
std::string scale_rate_warning(std::string_view option, std::string_view text,
                               const ScaleRate& reading);

// A rate that changes no coordinate into a useful one: 0 (also a number too
// small for a float) or an infinity (a number beyond the float range).
bool unusable_scale_rate(float rate);

}  // namespace zuravavere
