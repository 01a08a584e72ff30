// A progress display that the reading of one input feeds. It shares the
// console with the report lines, so it is cleared before any of them.
#pragma once

#include <cstdint>

namespace zuravavere {

class ConsoleProgress {
  public:
    virtual ~ConsoleProgress() = default;
    // BYTES of the input have been read; called once per buffer refill.
    virtual void update(std::int64_t bytes) = 0;
    // Removes the display from the console; the next update may draw it again.
    virtual void clear() = 0;
};

}  // namespace zuravavere
