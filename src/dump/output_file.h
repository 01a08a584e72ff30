// A file the inspector writes (an exported .vtp or .pvd), written at given
// offsets so that arrays can be filled side by side. Any failure ends the run
// with "zuravavere-dump: NAME: cannot ...: REASON", status 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zuravavere::dump {

class OutputFile {
  public:
    // Creates NAME, or empties the file of that name.
    explicit OutputFile(std::string name);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write_at(std::int64_t offset, const char* data, std::size_t size);
    void write_at(std::int64_t offset, std::string_view text) {
        write_at(offset, text.data(), text.size());
    }
    // Reports a failure to close, where some file systems report a full disk.
    void close();

  private:
    std::string name_;
    int fd_;
};

}  // namespace zuravavere::dump
