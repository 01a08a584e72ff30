// The block that holds a step number, for --csv step=S and --plot step=S:
// found in one pass over the blocks' leading fields that keeps a few running
// figures, never a list of the blocks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "dump/file/particle_file_reader.h"

namespace zuravavere::dump {

class StepLookup {
  public:
    // Blocks named in the message for a step held by several.
    static constexpr std::size_t kNamedBlocks = 4;

    explicit StepLookup(std::int64_t step) : step_(step) {}

    // Told every block of the file, in file order.
    void add(const BlockStart& block);

    std::int64_t step() const noexcept { return step_; }
    // The first block that holds the step; nothing when none has so far.
    std::optional<std::int64_t> first_holder() const;

    // The index of the one block that holds the step, once every block has
    // been added; otherwise ends the run (ToolExit, status 1) with
    // "FILE: no block holds step S: the file holds 3 blocks, of steps 100 to
    // 300" or "FILE: step S is held by blocks 3 and 7".
    std::int64_t only_holder(const std::string& file_name) const;

  private:
    std::int64_t step_;
    std::int64_t holders_ = 0;
    std::array<std::int64_t, kNamedBlocks> first_holders_{};
    std::int64_t blocks_ = 0;
    std::int32_t lowest_step_ = 0;
    std::int32_t highest_step_ = 0;
};

// The blocks of FIRST's step and LAST's step (the same lookup for a single
// step), each the only holder of its step, the first not after the last;
// ends the run (status 1) otherwise.
std::pair<std::int64_t, std::int64_t> step_blocks(const std::string& file_name,
                                                  const StepLookup& first, const StepLookup& last);

// When FD can be positioned (a regular file): the blocks of steps FIRST and
// LAST as step_blocks finds them over every block of the file, then FD back
// at the start of the file; nothing, and nothing read, when FD cannot be
// positioned (a pipe). Throws as the reader does for damage anywhere in the
// file: whether a step is held once is known only at its end.
std::optional<std::pair<std::int64_t, std::int64_t>> find_step_blocks(int fd,
                                                                      const std::string& file_name,
                                                                      std::int64_t first,
                                                                      std::int64_t last);

}  // namespace zuravavere::dump
