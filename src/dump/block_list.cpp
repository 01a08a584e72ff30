#include "dump/block_list.h"

#include <unistd.h>
#include <cerrno>
#include <system_error>

namespace zuravavere::dump {

std::optional<std::vector<BlockStart>> list_blocks_and_rewind(int fd,
                                                              std::optional<std::int64_t> last) {
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    if (start < 0) {
        return std::nullopt;
    }
    std::vector<BlockStart> blocks;
    {
        ParticleFileReader reader(fd);
        // Past LAST the file is not looked at: a fault there is not the caller's.
        for (BlockStart block; (!last || static_cast<std::int64_t>(blocks.size()) <= *last) &&
                               reader.next_block(block);) {
            blocks.push_back(block);
        }
    }
    if (::lseek(fd, start, SEEK_SET) != start) {
        throw std::system_error(errno, std::generic_category(), "lseek");
    }
    return blocks;
}

}  // namespace zuravavere::dump
