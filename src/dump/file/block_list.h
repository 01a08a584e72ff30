// A first look at a particle file for the modes that need to know its blocks
// before they write anything (how many there are, whether one exists).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dump/file/particle_file_reader.h"

namespace zuravavere::dump {

// Where FD stands now, to come back to with rewind_to; nothing when FD cannot
// be positioned (a pipe), with errno saying why.
std::optional<off_t> rewind_point(int fd);

// Puts FD back at START; throws std::system_error when it cannot.
void rewind_to(int fd, off_t start);

// When FD can be positioned (a regular file): reads the leading fields of
// every block through a reader of its own that checks the file's structure
// and skips the records, hands each to ON_BLOCK, then puts FD back at the
// start of the file and returns how many blocks it read.
// Nothing is kept per block, so a file of millions of blocks costs no memory
// for them. Nothing, and nothing read, when FD cannot be positioned (a pipe).
// Throws as the reader does.
std::optional<std::int64_t> walk_blocks_and_rewind(
    int fd, const std::function<void(const BlockStart&)>& on_block);

// When FD can be positioned: how many blocks the file holds up to and
// including index LAST, looked at as walk_blocks_and_rewind does and no
// further, then FD back at the start of the file. Nothing when FD cannot be
// positioned (nothing read), and nothing when the file is damaged before it
// ends or block LAST starts whole: the caller's own reading then shows the
// blocks before the damage and reports it. Throws std::system_error when
// reading fails.
std::optional<std::int64_t> count_blocks_and_rewind(int fd, std::int64_t last);

// "FILE: no block WANTED: the file holds ...", for a file of COUNT blocks.
std::string no_block_message(const std::string& file_name, std::int64_t wanted, std::int64_t count);

}  // namespace zuravavere::dump
