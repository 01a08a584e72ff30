// The collection file (.pvd) that makes a series of .vtp files one dataset
// with time steps in ParaView.
#pragma once

#include <cstdint>
#include <string>

#include "dump/file/output_file.h"
#include "dump/file/particle_file_reader.h"
#include "dump/vtk/time_step_choice.h"

namespace zuravavere::dump {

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
    TimeStepSource source_;
    std::string pending_;  // entries not yet written, 64 KiB at most
    std::int64_t written_ = 0;
};

}  // namespace zuravavere::dump
