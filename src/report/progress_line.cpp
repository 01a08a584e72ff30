/*
 * Draws a progress line over itself on a terminal. The constructor draws it first, updates redraw
 * it at most once per interval, and clearing erases it until a later update is due. The mutex
 * guards the drawing state, and draw() expects its caller to hold it.
 */
#include "report/progress_line.h"

#include <algorithm>

namespace zuravavere {

namespace {
// Back to the line's start and erase it.
constexpr const char* kEraseLine = "\r\x1B[K";
}  // namespace

ProgressLine::ProgressLine(std::FILE* terminal, std::string name, std::int64_t total_bytes)
    : terminal_(terminal), name_(std::move(name)), total_bytes_(total_bytes), start_(Clock::now()) {
    const std::lock_guard lock(mutex_);
    draw(0, start_);
}

ProgressLine::~ProgressLine() {
    clear();
}

void ProgressLine::update(std::int64_t bytes) {
    const Clock::time_point now = Clock::now();
    const std::lock_guard lock(mutex_);
    if (now - last_draw_ >= kRedrawInterval) {
        draw(bytes, now);
    }
}

void ProgressLine::clear() {
    const std::lock_guard lock(mutex_);
    if (shown_) {
        std::fputs(kEraseLine, terminal_);
        std::fflush(terminal_);
        shown_ = false;
    }
}

void ProgressLine::draw(std::int64_t bytes, Clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // An empty input counts as done, and more bytes than the expected total still show 100%.
    const double done = total_bytes_ > 0 ? static_cast<double>(std::min(bytes, total_bytes_)) /
                                               static_cast<double>(total_bytes_)
                                         : 1.0;
    const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0.0;
    std::fprintf(terminal_, "%s%s: %5.1f%%  %7.1f MB/s", kEraseLine, name_.c_str(), 100.0 * done,
                 rate / 1e6);
    if (rate > 0) {
        // With 100 MB in all, 40 MB read and 20 MB/s, 3 seconds are left, shown as 0:03. Reading
        // past the total gives a negative time, raised to 0 below.
        const auto left = static_cast<long long>(static_cast<double>(total_bytes_ - bytes) / rate);
        std::fprintf(terminal_, "  %lld:%02lld left", std::max(left, 0LL) / 60,
                     std::max(left, 0LL) % 60);
    }
    std::fflush(terminal_);
    last_draw_ = now;
    shown_ = true;
}

}  // namespace zuravavere
