// How the conversion starts a thread: pthread_create, whose signature this
// is, or a stand-in of the tests that fails where they choose.
#pragma once

#include <pthread.h>

namespace zuravavere {

using ThreadStart = int (*)(pthread_t* thread, const pthread_attr_t* attributes,
                            void* (*entry)(void*), void* argument);

}  // namespace zuravavere
