// What a binary particle file holds, found from its header and the leading
// fields of its blocks alone: each block's records are seeked past, so that
// a file of gigabytes costs a read per block, not a read of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "format/particle_format.h"
#include "output/file_identity.h"

namespace zuravavere {

// A whole block: its leading fields and where it lies.
struct ScannedBlock {
    std::int64_t offset = 0;  // of the step number
    std::int64_t size = 0;    // leading fields and records
    std::int32_t step_number = 0;
    std::int32_t particle_count = 0;
};

struct BlockScan {
    // The first four bytes are the magic in either order.
    bool has_magic = false;
    // The header is all there, with a variable count from 0 to kMaxVariables.
    bool whole_header = false;
    format::ByteOrder byte_order = format::ByteOrder::plain;
    std::vector<std::string> labels;  // as stored
    std::int64_t header_size = 0;
    std::int64_t file_size = 0;
    std::int64_t block_count = 0;  // whole blocks
    std::int32_t first_step = 0;   // of the first and the last whole block,
    std::int32_t last_step = 0;    // as stored
    std::int32_t greatest_step = 0;
    // One past the last whole block (the header's end without one). Less
    // than file_size when the file is damaged from there on: a block cut
    // short, or a count that no record length can hold.
    std::int64_t whole_end = 0;

    bool damaged() const noexcept { return whole_header && whole_end < file_size; }
};

// Scans the regular file open as FD (read from with pread, so its offset
// stays) and hands each whole block to ON_BLOCK, in file order; nothing is
// kept per block. Throws std::system_error when reading fails.
BlockScan scan_blocks(int fd, const std::function<void(const ScannedBlock&)>& on_block = {});

// The output PATH, already open for writing as the file IDENTITY, opened
// again for reading; invalid when it is no regular file, cannot be read, or
// is another file by now.
UniqueFd open_output_for_reading(const std::string& path, const FileIdentity& identity);

// The output PATH, already open as the file IDENTITY, scanned through a
// descriptor of its own for reading; nothing when it is no regular file,
// cannot be read, or is another file by now.
std::optional<BlockScan> scan_output_file(const std::string& path, const FileIdentity& identity);

// "N blocks (steps A to B as stored, first and last)", or "1 block (step A
// as stored)", for a scan with blocks.
std::string held_blocks_text(const BlockScan& scan);

}  // namespace zuravavere
