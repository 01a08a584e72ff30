/*
 * Starts threads with a fixed stack size, keeps the handle of each one that started and joins them
 * all.
 */
#include "pipeline/worker_threads.h"

#include <algorithm>

namespace zuravavere {

int WorkerThreads::start(void* (*entry)(void*), void* argument) {
    // Room for the handle first: once the thread runs, keeping it cannot fail.
    if (threads_.size() == threads_.capacity()) {
        // Room for 8 handles, then double: a full 8 grows to 16.
        threads_.reserve(std::max<std::size_t>(8, 2 * threads_.size()));
    }
    pthread_attr_t attributes;
    int error = ::pthread_attr_init(&attributes);
    if (error != 0) {
        return error;
    }
    error = ::pthread_attr_setstacksize(&attributes, kWorkerStackBytes);
    pthread_t thread;
    // A refused stack size skips the start, yet the attributes are still destroyed.
    if (error == 0) {
        error = start_(&thread, &attributes, entry, argument);
    }
    ::pthread_attr_destroy(&attributes);
    if (error == 0) {
        threads_.push_back(thread);
    }
    return error;
}

void WorkerThreads::join() {
    for (const pthread_t thread : threads_) {
        ::pthread_join(thread, nullptr);
    }
    // A later join, such as the destructor's, must not join a handle twice.
    threads_.clear();
}

}  // namespace zuravavere
