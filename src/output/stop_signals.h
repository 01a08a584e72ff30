// The signals that stop a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU):
// the watched output is cut back to its whole blocks, then the process ends
// by the signal with its default action. The handler must run on the thread
// that writes the output, between its writes, so every other thread is
// started with these signals blocked.
#pragma once

#include <csignal>

namespace zuravavere {

// Handles each stop signal whose disposition is the default; one ignored on
// entry (nohup, a background job) stays ignored. Ignores SIGXFSZ, so that a
// write beyond the file-size limit fails with EFBIG and is reported.
void handle_stop_signals();

// Blocks the stop signals in the calling thread while it lives: one that
// comes meanwhile waits until then, and the threads it starts meanwhile
// inherit the block. Safe in a signal handler.
class StopSignalsBlocked {
  public:
    StopSignalsBlocked() noexcept;
    ~StopSignalsBlocked();
    StopSignalsBlocked(const StopSignalsBlocked&) = delete;
    StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

  private:
    sigset_t saved_;
};

}  // namespace zuravavere
