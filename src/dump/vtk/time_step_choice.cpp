/*
 * Decides which value of a block serves as its time step and turns that value into text. Blocks
 * pass through add() in file order, which notes the first reason against TIME and against the step
 * numbers, independently of each other. Once all are in, result() starts from the asked source,
 * moves past those with a reason against them, and builds the sentence that explains the outcome.
 */
#include "dump/vtk/time_step_choice.h"

#include <cmath>

#include "dump/text/float_text.h"

namespace zuravavere::dump {

namespace {

std::string block_time(const BlockStart& block) {
    return "block " + std::to_string(block.index) + "'s TIME (" + float_text(block.time) + ")";
}

std::string block_step(const BlockStart& block) {
    return "block " + std::to_string(block.index) + "'s step (" +
           std::to_string(block.step_number) + ")";
}

const char* source_name(TimeStepSource source) {
    switch (source) {
        case TimeStepSource::time:
            return "the blocks' TIME";
        case TimeStepSource::step:
            return "the step numbers";
        case TimeStepSource::index:
            break;
    }
    return "the block indices";
}

const char* source_word(TimeStepSource source) {
    switch (source) {
        case TimeStepSource::time:
            return "time";
        case TimeStepSource::step:
            return "step";
        case TimeStepSource::index:
            break;
    }
    return "index";
}

}  // namespace

std::optional<TimeStepSource> parse_time_step_source(std::string_view text) {
    // Matching is exact, against the same words result() prints after --time; other text, the
    // empty string included, gives nullopt.
    for (const TimeStepSource source :
         {TimeStepSource::time, TimeStepSource::step, TimeStepSource::index}) {
        if (text == source_word(source)) {
            return source;
        }
    }
    return std::nullopt;
}

void TimeStepChoice::add(const BlockStart& block) {
    if (!why_not_time_) {
        if (!std::isfinite(block.time)) {
            why_not_time_ = block_time(block) + " is not finite";
        } else if (previous_ && !(block.time > previous_->time)) {
            // The earlier TIME is finite here, or the reason would already be set. Equal values
            // count against TIME too: 1, 2, 2 fails at the third block.
            why_not_time_ = block_time(block) + " is not greater than " + block_time(*previous_);
        }
    }
    if (!why_not_step_ && previous_ && block.step_number <= previous_->step_number) {
        why_not_step_ = block_step(block) + " is not greater than " + block_step(*previous_);
    }
    // Comes after both checks, which need the preceding block.
    previous_ = block;
}

TimeSteps TimeStepChoice::result() const {
    TimeStepSource source = asked_.value_or(TimeStepSource::time);
    std::string reasons;
    // Dereferences its reason, so it may be called only when one is set.
    const auto pass_over = [&](const std::optional<std::string>& why, TimeStepSource next) {
        reasons += (reasons.empty() ? "" : "; ") + *why;
        source = next;
    };
    if (source == TimeStepSource::time && why_not_time_) {
        pass_over(why_not_time_, TimeStepSource::step);
    }
    // Tests the source as the step above left it, so TIME can give way to the index in one call,
    // with both reasons joined.
    if (source == TimeStepSource::step && why_not_step_) {
        pass_over(why_not_step_, TimeStepSource::index);
    }
    // Asked for step, with blocks 0 and 1 both at step 5: "time steps are the block indices, not
    // the step numbers (--time step): block 1's step (5) is not greater than block 0's step (5)".
    std::string why = std::string("time steps are ") + source_name(source);
    if (asked_) {
        if (source != *asked_) {
            why += std::string(", not ") + source_name(*asked_);
        }
        why += std::string(" (--time ") + source_word(*asked_) + ")";
    }
    if (!reasons.empty()) {
        why += ": " + reasons;
    }
    return {source, why};
}

std::string time_step_text(const BlockStart& block, TimeStepSource source) {
    switch (source) {
        case TimeStepSource::time:
            return float_text(block.time);
        case TimeStepSource::step:
            return std::to_string(block.step_number);
        case TimeStepSource::index:
            break;
    }
    return std::to_string(block.index);
}

}  // namespace zuravavere::dump
