// One step block as a VTK XML PolyData file (.vtp): the particles as points
// with one vertex cell each, the variables and the particle number as point
// data, the step number and TIME as field data. Values are written raw, in
// the machine's byte order, into the appended data section, so they keep
// every bit of the particle file (not-a-number and infinity included).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dump/file/particle_file_reader.h"
#include "format/particle_format.h"

namespace zuravavere::dump {

class VtpWriter {
  public:
    // Records are copied a slice of at most this many at a time.
    static constexpr std::int64_t kSliceRecords = 16384;

    explicit VtpWriter(const ParticleFileHeader& header);

    // Writes the block READER has just started (BLOCK, from next_block) to
    // PATH, reading its records once: each slice of them is copied array by
    // array into a fixed buffer and written at that array's place in the
    // file, so memory does not grow with the block.
    void write(ParticleFileReader& reader, const BlockStart& block, const std::string& path);

  private:
    format::ByteOrder order_;
    std::int64_t record_size_;
    std::vector<std::string> names_;  // of the variables' arrays, as attribute text
    std::vector<char> slice_;
};

}  // namespace zuravavere::dump
