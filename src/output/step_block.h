// The output of a run, one step block per input. A block is started once its
// input's header is read and finished once its points are written; a block
// that is not finished is cut back out of the file. Nothing here prints: the
// caller reports a block once it is finished.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/particle_format.h"
#include "output/binary_output.h"
#include "output/particle_step.h"

namespace zuravavere {

class ParticleFile {
  public:
    // Opens PATH as BinaryOutput does; fatal "output file open error" on failure.
    explicit ParticleFile(const std::string& path,
                          format::ByteOrder order = format::ByteOrder::plain)
        : binary_(path, order) {}

    // Where a started block's records go.
    BinaryOutput& binary() noexcept { return binary_; }
    const FileIdentity& identity() const noexcept { return binary_.identity(); }
    const std::vector<std::string>& open_warnings() const noexcept {
        return binary_.open_warnings();
    }
    // The file holds a header of LABEL_COUNT variables, written otherwise
    // than by a StepBlock (an existing file added to, or a header copied):
    // every block must have that many.
    void header_written(std::int32_t label_count) noexcept { header_label_count_ = label_count; }
    // The file holds whole blocks up to END in ORDER, after a header of
    // LABEL_COUNT variables: the run adds blocks to them (see
    // BinaryOutput::continue_at).
    void continue_at(std::int64_t end, format::ByteOrder order, std::int32_t label_count) {
        binary_.continue_at(end, order);
        header_label_count_ = label_count;
    }
    // Flushes and closes; fatal "output file write error" when closing fails
    // or a write failed before.
    void close(BinaryOutput::CloseFunction close_file = ::close) { binary_.close(close_file); }

  private:
    friend class StepBlock;

    BinaryOutput binary_;
    // The record width the file header announced.
    std::int32_t header_label_count_ = 0;
};

class StepBlock {
  public:
    // Starts the block of STEP, whose header has been read: the file header
    // for the FIRST input, else the check that STEP has as many variables as
    // the first input (a format error naming INPUT_NAME); then the block's
    // leading fields, reserved until finish().
    StepBlock(ParticleFile& file, const ParticleStep& step, bool first,
              std::string_view input_name);
    StepBlock(const StepBlock&) = delete;
    StepBlock& operator=(const StepBlock&) = delete;

    // Fills the leading fields from STEP, whose points are all written, and
    // commits the block: it is on disk before anyone reports it.
    void finish(std::int32_t step_number, const ParticleStep& step);

  private:
    BinaryOutput& output_;
    // Cuts the block back, a file header written for it included, unless
    // finish() committed it.
    BlockCheckpoint checkpoint_;
    std::int64_t fields_offset_ = 0;
};

}  // namespace zuravavere
