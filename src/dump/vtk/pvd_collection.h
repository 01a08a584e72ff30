// The collection file (.pvd) that makes a series of .vtp files one dataset
// with time steps in ParaView, and the choice of those time steps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dump/file/output_file.h"
#include "dump/file/particle_file_reader.h"

namespace zuravavere::dump {

struct TimeSteps {
    bool from_time = false;  // the blocks' TIME; otherwise their indices
    std::string why;         // a sentence saying which, and why not TIME
};

// TIME when every block's TIME is finite and greater than the one before;
// the block index otherwise (a block of no particles has TIME not-a-number).
// Told the blocks one by one in file order, it keeps only the last one, so
// that a file of millions of blocks costs no memory for them.
class TimeStepChoice {
  public:
    void add(const BlockStart& block);
    TimeSteps result() const;

  private:
    std::optional<BlockStart> previous_;
    std::optional<std::string> why_not_time_;  // set by the first block that rules TIME out
};

// The .pvd file, an entry at a time as each block's file is written, so that
// nothing is kept per block; written under a temporary name and put in place
// by commit() only once whole (output_file.h), so that a run that fails
// midway leaves none, and a collection of the same name from an earlier run
// as it was.
class PvdCollection {
  public:
    PvdCollection(std::string path, const TimeSteps& time_steps);

    // One DataSet for BLOCK, whose file is FILE_NAME (as stored, made
    // attribute text here), at its time step.
    void add(const BlockStart& block, const std::string& file_name);
    void commit();

    const std::string& path() const noexcept { return path_; }

  private:
    void write_pending();

    std::string path_;
    OutputFile file_;
    bool from_time_;
    std::string pending_;  // entries not yet written, 64 KiB at most
    std::int64_t written_ = 0;
};

}  // namespace zuravavere::dump
