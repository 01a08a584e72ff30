/*
 * Looks through a file's blocks ahead of the real reading and puts the descriptor back where it
 * stood. Both walks take the position with rewind_point, read through a ParticleFileReader of
 * their own and finish with rewind_to; a descriptor that cannot seek is left unread.
 */
#include "dump/file/block_list.h"

#include <unistd.h>
#include <cerrno>
#include <system_error>

#include "dump/file/particle_file_error.h"

namespace zuravavere::dump {

std::optional<off_t> rewind_point(int fd) {
    // Moving by 0 from the current position only asks for it; on a pipe this fails without
    // consuming data.
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    if (start < 0) {
        return std::nullopt;
    }
    return start;
}

void rewind_to(int fd, off_t start) {
    if (::lseek(fd, start, SEEK_SET) != start) {
        throw std::system_error(errno, std::generic_category(), "lseek");
    }
}

std::optional<std::int64_t> walk_blocks_and_rewind(
    int fd, const std::function<void(const BlockStart&)>& on_block) {
    const std::optional<off_t> start = rewind_point(fd);
    if (!start) {
        return std::nullopt;
    }
    std::int64_t count = 0;
    {
        ParticleFileReader reader(fd);
        for (BlockStart block; reader.next_block(block); ++count) {
            on_block(block);
        }
    }
    rewind_to(fd, *start);
    return count;
}

std::optional<std::int64_t> count_blocks_and_rewind(int fd, std::int64_t last) {
    const std::optional<off_t> start = rewind_point(fd);
    if (!start) {
        return std::nullopt;
    }
    std::optional<std::int64_t> count = 0;
    try {
        ParticleFileReader reader(fd);
        // Past LAST the file is not looked at: a fault there is not the caller's.
        for (BlockStart block; *count <= last && reader.next_block(block);) {
            ++*count;
        }
    } catch (const ParticleFileError&) {
        // Drops the partial count, so damage is not mistaken for a short file; the rewind below
        // still runs.
        count.reset();
    }
    rewind_to(fd, *start);
    return count;
}

std::string no_block_message(const std::string& file_name, std::int64_t wanted,
                             std::int64_t count) {
    const std::string held =
        count == 0   ? "0 blocks"
        : count == 1 ? "1 block, block 0"
                     : std::to_string(count) + " blocks, 0 to " + std::to_string(count - 1);
    return file_name + ": no block " + std::to_string(wanted) + ": the file holds " + held;
}

}  // namespace zuravavere::dump
