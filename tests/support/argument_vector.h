// A null-terminated array of writable C strings, as argv, envp and
// posix_spawn take them: getopt permutes argv and keeps pointers into it, so
// every parse gets a fresh copy of its own.
#pragma once

#include <string>
#include <vector>

namespace zuravavere::testing {

class ArgumentVector {
  public:
    explicit ArgumentVector(std::vector<std::string> texts);
    // PROGRAM as argv[0], then ARGUMENTS.
    ArgumentVector(const std::string& program, const std::vector<std::string>& arguments);
    ArgumentVector(const ArgumentVector&) = delete;
    ArgumentVector& operator=(const ArgumentVector&) = delete;

    int count() const noexcept { return static_cast<int>(texts_.size()); }
    char** data() noexcept { return pointers_.data(); }

  private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;  // into texts_, then a null pointer
};

}  // namespace zuravavere::testing
