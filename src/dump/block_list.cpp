#include "dump/block_list.h"

#include <unistd.h>
#include <cerrno>
#include <system_error>

namespace zuravavere::dump {

std::optional<std::vector<BlockStart>> list_blocks_and_rewind(int fd) {
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    if (start < 0) {
        return std::nullopt;
    }
    std::vector<BlockStart> blocks;
    {
        ParticleFileReader reader(fd);
        for (BlockStart block; reader.next_block(block);) {
            blocks.push_back(block);
        }
    }
    if (::lseek(fd, start, SEEK_SET) != start) {
        throw std::system_error(errno, std::generic_category(), "lseek");
    }
    return blocks;
}

}  // namespace zuravavere::dump
