/*
 * Splits the option's text into blanks, a number and a rest, and words a warning from that split.
 * The reading passed to scale_rate_warning must come from the same text, since the message quotes
 * both.
 */
#include "run_setup/scale_rate.h"

#include <cmath>

#include "numbers/number_reader.h"
#include "reader/text_source.h"

namespace zuravavere {

ScaleRate read_scale_rate(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && is_whitespace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    ScaleRate reading;
    float value = 1.0f;
    const NumberResult number = read_float(p, end, value);
    if (number.status != NumberStatus::ok) {
        // The defaults go back untouched: rate 1, no number text and `whole` false, so an empty
        // value also earns the warning.
        return reading;
    }
    reading.rate = value;
    // A view into TEXT, not a copy: it lasts only as long as the caller's characters.
    reading.number_text = std::string_view(p, static_cast<std::size_t>(number.end - p));
    const char* rest = number.end;
    while (rest < end && is_whitespace(static_cast<unsigned char>(*rest))) {
        ++rest;
    }
    // "2.5 " is whole; "2.5 3" is not, as the '3' remains.
    reading.whole = rest == end;
    return reading;
}

float read_scale_factor(std::string_view text) {
    return read_scale_rate(text).rate;
}

std::string scale_rate_warning(std::string_view option, std::string_view text,
                               const ScaleRate& reading) {
    if (reading.whole) {
        return {};
    }
    const std::string value = std::string(option) + " \"" + std::string(text) + "\": ";
    if (reading.number_text.empty()) {
        return value + "no number in it; the rate stays 1";
    }
    return value + "the rate is the number at its start, \"" + std::string(reading.number_text) +
           "\"; the rest is ignored";
}

// Negative rates pass as usable.
bool unusable_scale_rate(float rate) {
    return rate == 0.0f || std::isinf(rate);
}

}  // namespace zuravavere
