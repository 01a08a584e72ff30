// A binary input's bytes copied into OUT: at file-copy speed (in the
// kernel) where both have one byte order, word by word reversed where not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/particle_format.h"
#include "output/binary_output.h"

namespace zuravavere::append {

class BlockCopy {
  public:
    // Copies from the input NAME open as FD, whose words are in ORDER.
    BlockCopy(const std::string& name, int fd, format::ByteOrder order)
        : name_(name), fd_(fd), order_(order) {}

    // The SIZE bytes at OFFSET, every one a 32-bit word or a text field of
    // the header (which byte order leaves alone, so a header is only ever
    // copied between files of one order), after what OUTPUT holds, in
    // OUTPUT's order. Throws append's failure when the input cannot be read.
    void copy(BinaryOutput& output, std::int64_t offset, std::int64_t size);

  private:
    void copy_reversed(BinaryOutput& output, std::int64_t offset, std::int64_t size);

    const std::string& name_;
    int fd_;
    format::ByteOrder order_;
    std::vector<char> buffer_;  // for reversed words only
};

}  // namespace zuravavere::append
