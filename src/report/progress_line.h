// One line on a terminal that shows how far the reading of a large input
// has come: its name, percent done, MB/s and the time left.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "report/console_progress.h"

namespace zuravavere {

class ProgressLine : public ConsoleProgress {
  public:
    // Inputs larger than this get a progress line when it can be seen.
    static constexpr std::int64_t kMinimumInputBytes = std::int64_t{64} << 20;
    static constexpr std::chrono::milliseconds kRedrawInterval{250};

    // Draws the line at 0% on TERMINAL at once.
    ProgressLine(std::FILE* terminal, std::string name, std::int64_t total_bytes);
    // Clears the line, also when a failure unwinds past it.
    ~ProgressLine() override;

    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void update(std::int64_t bytes) override;
    void clear() override;

  private:
    using Clock = std::chrono::steady_clock;

    void draw(std::int64_t bytes, Clock::time_point now);

    std::mutex mutex_;  // the reading and the writing may be on different threads
    std::FILE* terminal_;
    std::string name_;
    std::int64_t total_bytes_;
    Clock::time_point start_;
    Clock::time_point last_draw_;
    bool shown_ = false;
};

}  // namespace zuravavere
