/*
 * Builds the warning texts for an input and passes them to its Report, using an empty text when
 * there is nothing to warn about. Names kept from the first input, or set beforehand, are what
 * later headers are compared with, so they must be in place first. After the points are written, a
 * text stored earlier goes out before the overflow count.
 */
#include "reader/input_warnings.h"

#include <algorithm>
#include <cstdio>

#include "format/particle_format.h"

namespace zuravavere {

namespace {

// A name as its 80-byte field of the output holds it.
std::string_view as_written(const std::string& label) {
    // The view borrows LABEL's bytes. Names differing only after the field size compare equal.
    const std::string_view text(label.data(),
                                std::min(label.size(), std::size_t{format::kTextFieldSize}));
    // Without a NUL, find returns npos and substr keeps everything.
    return text.substr(0, text.find('\0'));
}

}  // namespace

std::string variable_names_warning(std::string_view input_name,
                                   const std::vector<std::string>& first,
                                   const std::vector<std::string>& labels) {
    const std::size_t count = std::min(first.size(), labels.size());
    std::size_t differing = 0;
    // Starts past the last index, so the first mismatch lowers it.
    std::size_t first_difference = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (as_written(first[i]) != as_written(labels[i])) {
            first_difference = std::min(first_difference, i);
            ++differing;
        }
    }
    if (differing == 0) {
        return {};
    }
    // For a, b, c against a, d, e this reports variable 2, "d" for "b", 2 of 3.
    return std::string(input_name) + ": variable " + std::to_string(first_difference + 1) +
           " is \"" + std::string(as_written(labels[first_difference])) +
           "\" where the first input has \"" + std::string(as_written(first[first_difference])) +
           "\" (" + std::to_string(differing) + " of " + std::to_string(count) +
           " names differ); its values are written under the first input's names";
}

std::string scaled_overflow_warning(std::string_view input_name, std::int64_t count, float rate) {
    if (count == 0) {
        return {};
    }
    char rate_text[32];
    std::snprintf(rate_text, sizeof rate_text, "%g", static_cast<double>(rate));
    return std::string(input_name) + ": " + std::to_string(count) +
           (count == 1 ? " coordinate" : " coordinates") +
           " beyond the float range once scaled by " + rate_text + ", written as infinite";
}

void InputWarnings::header_accepted(const Report& report, std::string_view input_name,
                                    const ParticleStep& step, bool first) {
    if (first) {
        first_labels_ = step.labels;
        return;
    }
    report.warning(variable_names_warning(input_name, first_labels_, step.labels));
}

void InputWarnings::points_written(const Report& report, std::string_view input_name,
                                   const ParticleStep& step, float rate) {
    report.warning(first_written_);
    // Cleared so that later inputs do not repeat it.
    first_written_.clear();
    report.warning(scaled_overflow_warning(input_name, step.scaled_overflows, rate));
}

}  // namespace zuravavere
