// What the .pvd collection gives ParaView as each block's time step: TIME,
// the step number or the block index, as --time asks or by default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dump/file/particle_file_reader.h"

namespace zuravavere::dump {

// In the order of preference: a source that does not increase from block to
// block gives way to the next one.
enum class TimeStepSource { time, step, index };

struct TimeSteps {
    TimeStepSource source = TimeStepSource::time;
    std::string why;  // a sentence saying which, and why not the one asked or preferred
};

// "time", "step" or "index", as --time takes them.
std::optional<TimeStepSource> parse_time_step_source(std::string_view text);

// The source asked for (by default TIME) when its values are strictly
// increasing over the blocks, TIME being also finite in every block (a block
// of no particles has TIME not-a-number); otherwise the next that is, in the
// order TIME, step number, block index (which always is). Told the blocks one
// by one in file order, it keeps only the last one and the first reason
// against each source, so that a file of millions of blocks costs no memory
// for them.
class TimeStepChoice {
  public:
    explicit TimeStepChoice(std::optional<TimeStepSource> asked = std::nullopt) : asked_(asked) {}

    void add(const BlockStart& block);
    TimeSteps result() const;

  private:
    std::optional<TimeStepSource> asked_;
    std::optional<BlockStart> previous_;
    std::optional<std::string> why_not_time_;  // set by the first block that rules TIME out
    std::optional<std::string> why_not_step_;  // the same for the step numbers
};

// The text of BLOCK's time step from SOURCE, as the collection writes it.
std::string time_step_text(const BlockStart& block, TimeStepSource source);

}  // namespace zuravavere::dump
