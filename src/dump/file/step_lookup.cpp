/*
 * Turns step numbers into block indices, and ends the run with a message when a step has no holder
 * or several. find_step_blocks shows each block's leading fields to two StepLookups in the same
 * pass, then step_blocks asks both for their only holder and compares the positions. The answer is
 * sound only after the last block has been added, since a later block may hold the same step
 * again. Failures leave through dump_failure, which throws, so code after such a call runs only
 * when its check has passed.
 */
#include "dump/file/step_lookup.h"

#include <algorithm>

#include "dump/file/block_list.h"
#include "dump/file/dump_failure.h"

namespace zuravavere::dump {

namespace {

// "3 and 7", "3, 7 and 9", "3, 7, 9, 12 and 2 more".
std::string block_list_text(const std::int64_t* named, std::int64_t named_count,
                            std::int64_t holders) {
    std::string text;
    for (std::int64_t i = 0; i < named_count; ++i) {
        if (i > 0) {
            // The last name takes " and " only when no "more" tail follows: with 4 named of 6
            // holders, the fourth still gets a comma.
            text += i + 1 == named_count && holders == named_count ? " and " : ", ";
        }
        text += std::to_string(named[i]);
    }
    if (holders > named_count) {
        text += " and " + std::to_string(holders - named_count) + " more";
    }
    return text;
}

}  // namespace

void StepLookup::add(const BlockStart& block) {
    if (blocks_ == 0) {
        // The first block seeds both bounds; starting from their initial 0, steps 100 to 300 would
        // be reported as 0 to 300.
        lowest_step_ = highest_step_ = block.step_number;
    } else {
        lowest_step_ = std::min(lowest_step_, block.step_number);
        highest_step_ = std::max(highest_step_, block.step_number);
    }
    ++blocks_;
    if (block.step_number == step_) {
        // Only the first kNamedBlocks indices are stored, but holders_ goes on counting, so the
        // message can tell how many more there are.
        if (holders_ < static_cast<std::int64_t>(kNamedBlocks)) {
            first_holders_[static_cast<std::size_t>(holders_)] = block.index;
        }
        ++holders_;
    }
}

std::optional<std::int64_t> StepLookup::first_holder() const {
    return holders_ == 0 ? std::nullopt : std::optional(first_holders_[0]);
}

std::int64_t StepLookup::only_holder(const std::string& file_name) const {
    const std::string step = std::to_string(step_);
    if (holders_ == 0) {
        const std::string held =
            blocks_ == 0   ? "0 blocks"
            : blocks_ == 1 ? "1 block, of step " + std::to_string(lowest_step_)
            : lowest_step_ == highest_step_
                ? std::to_string(blocks_) + " blocks, all of step " + std::to_string(lowest_step_)
                : std::to_string(blocks_) + " blocks, of steps " + std::to_string(lowest_step_) +
                      " to " + std::to_string(highest_step_);
        dump_failure(file_name + ": no block holds step " + step + ": the file holds " + held);
    }
    if (holders_ > 1) {
        const std::int64_t named = std::min(holders_, static_cast<std::int64_t>(kNamedBlocks));
        dump_failure(file_name + ": step " + step + " is held by blocks " +
                     block_list_text(first_holders_.data(), named, holders_));
    }
    return first_holders_[0];
}

std::pair<std::int64_t, std::int64_t> step_blocks(const std::string& file_name,
                                                  const StepLookup& first, const StepLookup& last) {
    const std::int64_t first_block = first.only_holder(file_name);
    const std::int64_t last_block = last.only_holder(file_name);
    // Positions in the file are compared, not step numbers: step=300-100 passes when step 300 lies
    // in the earlier block. Equal blocks pass too, as for a single step.
    if (first_block > last_block) {
        dump_failure(file_name + ": step=" + std::to_string(first.step()) + "-" +
                     std::to_string(last.step()) + " runs backwards: step " +
                     std::to_string(first.step()) + " is block " + std::to_string(first_block) +
                     ", step " + std::to_string(last.step()) + " is block " +
                     std::to_string(last_block));
    }
    return {first_block, last_block};
}

std::optional<std::pair<std::int64_t, std::int64_t>> find_step_blocks(int fd,
                                                                      const std::string& file_name,
                                                                      std::int64_t first,
                                                                      std::int64_t last) {
    StepLookup first_lookup(first);
    StepLookup last_lookup(last);
    const auto count = walk_blocks_and_rewind(fd, [&](const BlockStart& block) {
        first_lookup.add(block);
        last_lookup.add(block);
    });
    // The lookups were told nothing here; asking them would end the run with "0 blocks".
    if (!count) {
        return std::nullopt;
    }
    return step_blocks(file_name, first_lookup, last_lookup);
}

}  // namespace zuravavere::dump
