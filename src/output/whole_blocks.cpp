#include "output/whole_blocks.h"

#include "common/stop_signals.h"

namespace zuravavere {

namespace {
std::atomic<WholeBlocks*> watched_output{nullptr};
static_assert(std::atomic<WholeBlocks*>::is_always_lock_free);
}  // namespace

WholeBlocks::WholeBlocks(int fd, const char* path, bool removable, UnlinkFunction unlink) noexcept
    : fd_(fd), path_(path), removable_(removable), unlink_(unlink) {}

void WholeBlocks::cut_back() const noexcept {
    const int fd = fd_.load();
    if (fd < 0) {
        return;
    }
    const std::int64_t end = whole_end_.load();
    if (end > 0) {
        (void)::ftruncate(fd, end);
    } else if (removable_) {
        // Nothing of it is worth keeping, and no earlier output was there.
        // Once only: the name may be another run's file after that. The stop
        // signals' handler runs this on the same thread, so they wait
        // meanwhile: coming between the removal and its mark, the handler
        // would remove the name again; with the mark set first, it would
        // leave the file.
        const StopSignalsBlocked blocked;
        if (!removed_.load()) {
            (void)unlink_(path_);
            removed_.store(true);
        }
    } else if (reached_.load()) {
        (void)::ftruncate(fd, 0);
    }
}

void watch_output(WholeBlocks* output) noexcept {
    watched_output.store(output);
}

void unwatch_output(const WholeBlocks* output) noexcept {
    WholeBlocks* expected = const_cast<WholeBlocks*>(output);
    watched_output.compare_exchange_strong(expected, nullptr);
}

void cut_back_watched_output() noexcept {
    if (const WholeBlocks* output = watched_output.load()) {
        output->cut_back();
    }
}

}  // namespace zuravavere
