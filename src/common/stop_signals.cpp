/*
 * Keeps one clean-up routine in an atomic pointer that the handler reads when a stop signal
 * arrives; the handler then restores the default action and raises the signal again.
 * StopSignalsBlocked holds off the same set of signals for a scope, so both halves build their
 * masks from one list.
 */
#include "common/stop_signals.h"

#include <pthread.h>

#include <atomic>

namespace zuravavere {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU};

std::atomic<StopCleanUp> stop_clean_up{nullptr};
// A lock inside the atomic could be held by the very thread the handler interrupted, which would
// then wait forever.
static_assert(std::atomic<StopCleanUp>::is_always_lock_free);

sigset_t stop_signal_set() noexcept {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : kStopSignals) {
        sigaddset(&set, signal_number);
    }
    return set;
}

// Async-signal-safe calls only.
extern "C" void on_stop_signal(int signal_number) {
    if (const StopCleanUp clean_up = stop_clean_up.load()) {
        clean_up();
    }
    // The default action must be back before the raise, or the signal would enter this handler
    // again instead of ending the process.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal_number, &default_action, nullptr);
    // Pending while the handler blocks it; unblocking it here ends the
    // process before anything else runs on this thread.
    ::raise(signal_number);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace

void handle_stop_signals(StopCleanUp clean_up) {
    // Stored before the first handler is installed, so a signal that arrives during the loop
    // already finds the routine.
    stop_clean_up.store(clean_up);
    struct sigaction handler {};
    handler.sa_handler = on_stop_signal;
    // A second stop signal waits until the first has cleaned up.
    handler.sa_mask = stop_signal_set();
    for (const int signal_number : kStopSignals) {
        struct sigaction current {};
        if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            (current.sa_flags & SA_SIGINFO) == 0) {
            ::sigaction(signal_number, &handler, nullptr);
        }
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

StopSignalsBlocked::StopSignalsBlocked() noexcept {
    const sigset_t stop = stop_signal_set();
    ::pthread_sigmask(SIG_BLOCK, &stop, &saved_);
}

// Puts back the saved mask instead of unblocking, so an inner scope that ends leaves the signals
// blocked for an outer one.
StopSignalsBlocked::~StopSignalsBlocked() {
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace zuravavere
