// Whether a series of inputs comes in step order: the blocks are written in
// command-line order, and a shell pattern sorts run_10 before run_8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zuravavere {

// Whether the step of NEXT's step text is smaller than PREVIOUS's. Equal
// steps are no decrease. When both texts begin with '-', the '-' is read as
// the separator of names such as run-0001.ztp, run-0002.ztp: their digits
// are compared.
bool step_decreases(std::string_view previous, std::string_view next);

struct StepDecreases {
    int first = -1;  // the input whose step is the first smaller than the one before; -1: none
    int count = 0;   // of such inputs in the series
};

StepDecreases find_step_decreases(const std::vector<std::string>& step_texts);

// The warning for the run, shown at the first decrease: NEXT_NAME comes
// after PREVIOUS_NAME with the smaller step.
std::string step_order_warning(std::string_view previous_name, std::string_view previous_text,
                               std::string_view next_name, std::string_view next_text,
                               int decreases);

}  // namespace zuravavere
