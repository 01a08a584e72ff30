// Small file helpers shared by the unit tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zuravavere::testing {

// A fresh path under /tmp, removed with the object.
class TemporaryPath {
  public:
    TemporaryPath();
    ~TemporaryPath();
    TemporaryPath(const TemporaryPath&) = delete;
    TemporaryPath& operator=(const TemporaryPath&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// An in-memory file holding `content`, positioned at its start.
int memory_file(const std::string& content);

std::vector<unsigned char> file_bytes(const std::string& path);

// Little-endian 32-bit words, as the output file holds them.
void append_word(std::vector<unsigned char>& bytes, std::uint32_t word);
void append_float(std::vector<unsigned char>& bytes, float value);

}  // namespace zuravavere::testing
