// What a run that ends early leaves of its output: the whole blocks, or the
// file as it was when none of this run's bytes reached it. Kept where a
// signal handler can act on it, so everything here is lock-free atomics and
// async-signal-safe system calls.
#pragma once

#include <unistd.h>
#include <atomic>
#include <cstdint>

namespace zuravavere {

using UnlinkFunction = int (*)(const char* path);

class WholeBlocks {
  public:
    // The output open as FD under PATH, which must outlive this object.
    // REMOVABLE when this run created the file and holds its lock: then it
    // is removed (with UNLINK) rather than left empty.
    WholeBlocks(int fd, const char* path, bool removable,
                UnlinkFunction unlink = ::unlink) noexcept;
    WholeBlocks(const WholeBlocks&) = delete;
    WholeBlocks& operator=(const WholeBlocks&) = delete;

    // The run's first bytes are about to reach the file; set before the file
    // is truncated for them.
    void mark_reached() noexcept { reached_.store(true); }
    bool reached() const noexcept { return reached_.load(); }
    // Everything before END is whole blocks that have reached the file.
    void set_whole_end(std::int64_t end) noexcept { whole_end_.store(end); }

    // Cuts the file back to its whole blocks. Without any: leaves the file
    // as it was if nothing reached it, else empties it, or removes it when
    // removable. Safe in a signal handler, and to repeat.
    void cut_back() const noexcept;
    // The output is complete: cut_back() does nothing from now on.
    void release() noexcept { fd_.store(-1); }

  private:
    std::atomic<int> fd_;
    const char* path_;
    bool removable_;
    UnlinkFunction unlink_;
    std::atomic<bool> reached_{false};
    mutable std::atomic<bool> removed_{false};  // by cut_back()
    std::atomic<std::int64_t> whole_end_{0};

    static_assert(std::atomic<std::int64_t>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
};

// The one output a stop signal cuts back: OUTPUT, or none for nullptr.
void watch_output(WholeBlocks* output) noexcept;
// Stops watching OUTPUT if it is the watched one.
void unwatch_output(const WholeBlocks* output) noexcept;
// Cuts back the watched output, if any; for the stop signals' handler.
void cut_back_watched_output() noexcept;

}  // namespace zuravavere
