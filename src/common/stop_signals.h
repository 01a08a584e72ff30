// The signals that stop a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU),
// the same in both executables: the run's clean-up (what an early end must
// not leave behind: the converter's output cut back to whole blocks, the
// dump's files half written), then the process ends by the signal with its
// default action, so that the shell sees which. The handler must run on the
// thread that writes, between its writes, so every other thread is started
// with these signals blocked.
#pragma once

#include <csignal>

namespace zuravavere {

// What a stop signal does before the process ends; async-signal-safe calls only.
using StopCleanUp = void (*)() noexcept;

// Handles each stop signal whose disposition is the default by CLEAN_UP; one
// ignored on entry (nohup, a background job) stays ignored. Ignores SIGXFSZ,
// so that a write beyond the file-size limit fails with EFBIG and is reported.
void handle_stop_signals(StopCleanUp clean_up);

// Blocks the stop signals in the calling thread while it lives: the threads
// it starts meanwhile inherit the block, a signal that comes meanwhile waits
// until then, and a change the clean-up reads is never seen half made. Safe
// in a signal handler.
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
