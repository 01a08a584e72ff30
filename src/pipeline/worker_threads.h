// The threads of the parallel conversion, started with a stack of a size of
// their own rather than the process's stack limit (often 8 MiB a thread), so
// that many fit under an address-space limit; a thread that cannot start is
// told, not thrown, and the run goes on with those that did.
#pragma once

#include <cstddef>
#include <vector>

#include "common/sanitizer_build.h"
#include "common/thread_start.h"

namespace zuravavere {

// A worker's stack. Measured by tests/pipeline/worker_stack_test.cpp, which
// runs every kept fuzz input and inputs that cannot be opened or read
// through the threads on stacks painted with a pattern, and finds the
// deepest byte written below what a thread takes before its work starts
// (the thread descriptor and the TLS at the stack's top). With g++ 12 and
// glibc 2.36: in a Release build 4,464 bytes before the work and 6,264 at
// most by it; with AddressSanitizer and UndefinedBehaviorSanitizer 7,960 and
// 4,688; with ThreadSanitizer, whose runtime keeps about 770 KiB of its state
// in each thread's TLS, 792,312 and 4,848. The sizes below leave the work
// about 20, 54 and 52 times what it took, for paths and systems the
// measurement does not see (the test fails below 4); 256 threads still take
// only some 33 MiB of address space in a Release build.
inline constexpr std::size_t kWorkerStackBytes = kThreadSanitizerBuild    ? std::size_t{1} << 20
                                                 : kAddressSanitizerBuild ? std::size_t{256} << 10
                                                                          : std::size_t{128} << 10;

class WorkerThreads {
  public:
    explicit WorkerThreads(ThreadStart start_thread) : start_(start_thread) {}
    // Joins every thread started: their work must have been told to end.
    ~WorkerThreads() { join(); }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Runs ENTRY(ARGUMENT) on a new thread with a stack of kWorkerStackBytes.
    // 0 when it started; else the error number of why not, and nothing runs.
    // Throws std::bad_alloc, before starting anything, when there is no
    // memory to keep the thread's handle.
    int start(void* (*entry)(void*), void* argument);
    // Waits for every thread started to end.
    void join();

    std::size_t size() const noexcept { return threads_.size(); }

  private:
    ThreadStart start_;
    std::vector<pthread_t> threads_;
};

}  // namespace zuravavere
