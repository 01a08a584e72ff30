/*
 * Finds where the steps of a series go down and words the warning about it. Each step is compared
 * only with the one just before it, through step_decreases, and the texts become numbers in
 * step_number.
 */
#include "names/step_order.h"

#include "names/step_number.h"

namespace zuravavere {

namespace {

bool begins_with_minus(std::string_view text) {
    return !text.empty() && text.front() == '-';
}

}  // namespace

bool step_decreases(std::string_view previous, std::string_view next) {
    if (begins_with_minus(previous) && begins_with_minus(next)) {
        // With the minus kept, "-0001" then "-0002" would read as -1 then -2, a decrease; without
        // it 2 < 1 is false.
        return step_number(next.substr(1)) < step_number(previous.substr(1));
    }
    return step_number(next) < step_number(previous);
}

StepDecreases find_step_decreases(const std::vector<std::string>& step_texts) {
    StepDecreases decreases;
    for (std::size_t i = 1; i < step_texts.size(); ++i) {
        // Neighbours only, not the largest so far: steps 8, 10, 9, 9, 7 give first 2 and count 2.
        if (step_decreases(step_texts[i - 1], step_texts[i])) {
            if (decreases.first < 0) {
                decreases.first = static_cast<int>(i);
            }
            ++decreases.count;
        }
    }
    return decreases;
}

std::string step_order_warning(std::string_view previous_name, std::string_view previous_text,
                               std::string_view next_name, std::string_view next_text,
                               int decreases) {
    // Shows the number and not the text: "0008" appears as 8, and an empty step text as 0.
    const auto step = [](std::string_view text) { return std::to_string(step_number(text)); };
    std::string text = std::string(next_name) + " (step " + step(next_text) + ") comes after " +
                       std::string(previous_name) + " (step " + step(previous_text) +
                       "): the blocks are written in command-line order, not in step order";
    // The count includes the decrease being shown, so 3 is reported as 2 more.
    if (decreases == 1) {
        text += "; no other decrease follows";
    } else {
        text += "; " + std::to_string(decreases - 1) +
                (decreases == 2 ? " more decrease follows" : " more decreases follow");
    }
    text +=
        ". Sort the inputs numerically, as in zuravavere $(ls -v run_*.ztp), "
        "or name them with zero-padded numbers (run_0008.ztp)";
    return text;
}

}  // namespace zuravavere
