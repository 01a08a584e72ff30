// A file the inspector writes (an exported .vtp or .pvd), written at given
// offsets so that arrays can be filled side by side. It is written under a
// temporary name in NAME's folder and renamed over NAME only once it is
// whole, so that a run that fails partway (a full disk, an I/O error) or is
// stopped by a signal leaves no partial file, and a file of that name from
// an earlier run as it was. Any failure ends the run with
// "zuravavere-dump: NAME: cannot ...: REASON", status 1.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zuravavere::dump {

class OutputFile {
  public:
    // Removes the temporary file of every OutputFile not yet committed or
    // destroyed: the dump's clean-up when a stop signal ends the run.
    // Async-signal-safe.
    static void remove_unfinished() noexcept;

    // Creates the temporary file ".BASE.tmp-PID" beside NAME (BASE: NAME's
    // last path component), hidden from a listing of the folder.
    explicit OutputFile(std::string name);
    // Removes the temporary file unless commit() has put it in place.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write_at(std::int64_t offset, const char* data, std::size_t size);
    void write_at(std::int64_t offset, std::string_view text) {
        write_at(offset, text.data(), text.size());
    }
    // Closes the file, reporting a failure to close (where some file systems
    // report a full disk), and renames it over NAME.
    void commit();

  private:
    // Puts this file on the list remove_unfinished() reads, or takes it off.
    // Both with the stop signals blocked, so that the handler never sees the
    // list half changed, nor a file created and not on it.
    void list_unfinished() noexcept;
    void unlist_unfinished() noexcept;

    std::string name_;
    std::string temporary_name_;
    int fd_ = -1;
    bool committed_ = false;
    std::atomic<OutputFile*> next_unfinished_{nullptr};
};

}  // namespace zuravavere::dump
