/*
 * Walks a binary output file from its header through its blocks to find how far whole blocks
 * reach. A block is measured from its leading fields alone, so its particle records are never
 * read. scan_blocks fills one BlockScan in stages, magic, header, then blocks, and returns what it
 * has at the first stage that fails. scan_output_file runs it on a path whose identity is checked
 * first, and held_blocks_text words the result.
 */
#include "output/block_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>

namespace zuravavere {

namespace {

// Reads SIZE bytes at OFFSET; false when the file ends first.
bool read_at(int fd, char* data, std::size_t size, std::int64_t offset) {
    // pread may return fewer bytes than asked, so the loop goes on from where it stopped; a size
    // of zero succeeds without reading.
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw std::system_error(errno, std::generic_category());
        }
        if (got == 0) {
            return false;
        }
        data += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

// The header after the magic; false when the file ends inside it or its
// variable count is out of range.
bool read_header(int fd, BlockScan& scan) {
    char fixed[format::kHeaderFixedSize];
    if (!read_at(fd, fixed, sizeof fixed, 0)) {
        return false;
    }
    const auto count_word =
        format::load_word(fixed + format::kHeaderFixedSize - 4, scan.byte_order);
    const auto count = static_cast<std::int32_t>(count_word);
    // Checked before the names are allocated: a damaged count then cannot ask for more memory than
    // the file has bytes.
    if (count < 0 || count > format::kMaxVariables || format::header_size(count) > scan.file_size) {
        return false;
    }
    std::vector<char> names(static_cast<std::size_t>(format::kTextFieldSize * count));
    if (!read_at(fd, names.data(), names.size(), format::kHeaderFixedSize)) {
        return false;
    }
    scan.labels.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        scan.labels.emplace_back(
            format::load_text_field(names.data() + format::kTextFieldSize * i));
    }
    scan.header_size = format::header_size(count);
    return true;
}

}  // namespace

BlockScan scan_blocks(int fd, const std::function<void(const ScannedBlock&)>& on_block) {
    BlockScan scan;
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        throw std::system_error(errno, std::generic_category());
    }
    scan.file_size = static_cast<std::int64_t>(status.st_size);
    char magic[4];
    // The byte order found here must be set before read_header, which decodes the variable count
    // with it.
    if (!read_at(fd, magic, sizeof magic, 0) ||
        !format::detect_byte_order(magic, scan.byte_order)) {
        return scan;
    }
    scan.has_magic = true;
    if (!read_header(fd, scan)) {
        return scan;
    }
    scan.whole_header = true;
    const std::int64_t record_size =
        format::record_size(static_cast<std::int64_t>(scan.labels.size()));
    std::int64_t offset = scan.header_size;
    for (;;) {
        char fields[format::kBlockLeadingSize];
        if (scan.file_size - offset < format::kBlockLeadingSize ||
            !read_at(fd, fields, sizeof fields, offset)) {
            break;
        }
        ScannedBlock block;
        block.offset = offset;
        block.step_number = static_cast<std::int32_t>(format::load_word(fields, scan.byte_order));
        block.particle_count =
            static_cast<std::int32_t>(format::load_word(fields + 8, scan.byte_order));
        if (block.particle_count < 0) {
            break;
        }
        // The product is taken in 64 bits: 3 particles of 20-byte records add 60 bytes to the
        // leading fields.
        block.size = format::kBlockLeadingSize + record_size * block.particle_count;
        // A block ending exactly at the file's end is whole; one byte short and the scan stops
        // before it.
        if (block.size > scan.file_size - offset) {
            break;
        }
        // The first block seeds the greatest step, so negative steps work: -5 then -2 gives -2,
        // not 0.
        if (scan.block_count == 0) {
            scan.first_step = block.step_number;
            scan.greatest_step = block.step_number;
        } else if (block.step_number > scan.greatest_step) {
            scan.greatest_step = block.step_number;
        }
        scan.last_step = block.step_number;
        ++scan.block_count;
        offset += block.size;
        if (on_block) {
            on_block(block);
        }
    }
    // Equals the header size when no block is whole; anything after it is an incomplete tail.
    scan.whole_end = offset;
    return scan;
}

UniqueFd open_output_for_reading(const std::string& path, const FileIdentity& identity) {
    // Not waiting in the open: the name may have become a FIFO since.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    FileIdentity opened;
    struct stat status;
    // The opened descriptor is compared, not the path, so a file swapped in under the same name is
    // refused.
    if (!fd.valid() || !identify_file(fd.get(), opened) || !(opened == identity) ||
        ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return UniqueFd();
    }
    return fd;
}

std::optional<BlockScan> scan_output_file(const std::string& path, const FileIdentity& identity) {
    const UniqueFd fd = open_output_for_reading(path, identity);
    if (!fd.valid()) {
        return std::nullopt;
    }
    try {
        return scan_blocks(fd.get());
    } catch (const std::system_error&) {
        // Only read errors end here; a file without the magic still yields a scan.
        return std::nullopt;
    }
}

std::string held_blocks_text(const BlockScan& scan) {
    if (scan.block_count == 1) {
        return "1 block (step " + std::to_string(scan.first_step) + " as stored)";
    }
    // Steps 5, 9, 7 read as "steps 5 to 7": file order, not the greatest.
    return std::to_string(scan.block_count) + " blocks (steps " + std::to_string(scan.first_step) +
           " to " + std::to_string(scan.last_step) + " as stored, first and last)";
}

}  // namespace zuravavere
