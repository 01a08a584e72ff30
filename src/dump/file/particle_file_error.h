// A file whose bytes do not make a binary particle file: what is wrong and
// the offset of the field where it shows.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zuravavere::dump {

class ParticleFileError : public std::runtime_error {
  public:
    ParticleFileError(const std::string& what, std::int64_t offset)
        : std::runtime_error(what), offset_(offset) {}

    std::int64_t offset() const noexcept { return offset_; }

  private:
    std::int64_t offset_;
};

}  // namespace zuravavere::dump
