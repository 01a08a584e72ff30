// Temporary and in-memory files for the tests and the fuzz targets.
#pragma once

#include <cstdint>
#include <filesystem>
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

// A fresh folder under the temporary directory, removed with what it holds
// along with the object.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder() { remove(); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Removes it now, as the destructor would.
    void remove() noexcept;

  private:
    std::filesystem::path path_;
};

// An in-memory file holding `content`, positioned at its start.
int memory_file(const std::string& content);

std::vector<unsigned char> file_bytes(const std::string& path);

// Little-endian 32-bit words, as the output file holds them.
void append_word(std::vector<unsigned char>& bytes, std::uint32_t word);
void append_float(std::vector<unsigned char>& bytes, float value);

}  // namespace zuravavere::testing
