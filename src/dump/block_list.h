// A first look at a particle file for the modes that need to know its blocks
// before they write anything (how many there are, whether one exists).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dump/particle_file_reader.h"

namespace zuravavere::dump {

// When FD can be positioned (a regular file): the leading fields of every
// block, or of the blocks up to and including index LAST when it is given,
// read through a reader of its own that checks the file's structure that far
// and skips the records, then FD back at the start of the file. Nothing, and
// nothing read, when FD cannot be positioned (a pipe). Throws as the reader
// does.
std::optional<std::vector<BlockStart>> list_blocks_and_rewind(
    int fd, std::optional<std::int64_t> last = std::nullopt);

// "FILE: no block WANTED: the file holds ...", for a file of COUNT blocks.
std::string no_block_message(const std::string& file_name, std::int64_t wanted, std::int64_t count);

}  // namespace zuravavere::dump
