// Warnings about what an input holds: variables that differ from the first
// input's, whose values are then filed under the first input's names, and
// coordinates that the -f rate scales beyond the float range. They are
// printed through the input's Report, before its block's lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/particle_step.h"
#include "report/report.h"

namespace zuravavere {

// The warning for LABELS against the FIRST input's, compared as the output's
// 80-byte fields spell them: the first position that differs, both names and
// how many positions differ; the empty text when none does.
std::string variable_names_warning(std::string_view input_name,
                                   const std::vector<std::string>& first,
                                   const std::vector<std::string>& labels);

// The warning for COUNT coordinates that became infinite when scaled by
// RATE; the empty text for none.
std::string scaled_overflow_warning(std::string_view input_name, std::int64_t count, float rate);

// Kept across the inputs of a run: the first input's names.
class InputWarnings {
  public:
    // The names the output's header holds already, for a run that adds to
    // it: every input is compared with them.
    void keep_first_labels(std::vector<std::string> labels) { first_labels_ = std::move(labels); }
    // A warning printed once the first input's block is on disk, before the
    // other warnings of its points (the converter replacing an earlier output).
    void warn_when_first_written(std::string text) { first_written_ = std::move(text); }

    // Once an input's header has been accepted: keeps the FIRST input's
    // names, compares another input's with them.
    void header_accepted(const Report& report, std::string_view input_name,
                         const ParticleStep& step, bool first);
    // Once its points are written, before its block is reported.
    void points_written(const Report& report, std::string_view input_name, const ParticleStep& step,
                        float rate);

  private:
    std::vector<std::string> first_labels_;
    std::string first_written_;
};

}  // namespace zuravavere
