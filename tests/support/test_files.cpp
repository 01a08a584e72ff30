/*
 * Creates scratch files, folders and in-memory descriptors, reads files back and appends words to
 * byte vectors; failed creation throws, failed removal is silent.
 */
#include "test_files.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

namespace zuravavere::testing {

TemporaryPath::TemporaryPath() {
    char name[] = "/tmp/zuravavere_test_XXXXXX";
    // mkstemp replaces the X's in place, so the name must be a writable array.
    const int fd = mkstemp(name);
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    ::close(fd);
    path_ = name;
}

TemporaryPath::~TemporaryPath() {
    std::remove(path_.c_str());
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuravavere_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

void TemporaryFolder::remove() noexcept {
    std::error_code ignored;
    // The error_code overload keeps filesystem errors from throwing out of noexcept; repeating the
    // call on a folder already gone does nothing.
    std::filesystem::remove_all(path_, ignored);
}

int memory_file(const std::string& content) {
    const int fd = memfd_create("input", 0);
    if (fd < 0 ||
        ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        throw std::runtime_error("memfd_create failed");
    }
    ::lseek(fd, 0, SEEK_SET);
    // The caller must close this descriptor.
    return fd;
}

std::vector<unsigned char> file_bytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        // An unopenable file gives the same result as an empty one.
        return bytes;
    }
    // An int keeps byte 0xFF distinct from EOF.
    for (int c; (c = std::fgetc(file)) != EOF;) {
        bytes.push_back(static_cast<unsigned char>(c));
    }
    std::fclose(file);
    return bytes;
}

void append_word(std::vector<unsigned char>& bytes, std::uint32_t word) {
    // Shifting makes the order independent of the host: 0x01020304 appends 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<unsigned char>(word >> shift));
    }
}

void append_float(std::vector<unsigned char>& bytes, float value) {
    // Copies the exact bits, so 1.0f appends 00 00 80 3F.
    append_word(bytes, std::bit_cast<std::uint32_t>(value));
}

}  // namespace zuravavere::testing
