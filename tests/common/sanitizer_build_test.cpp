// What the build says of its sanitizers against the runtime linked in: a
// sanitizer the compiler told of only through __has_feature (clang 14) must
// count too, or the worker threads get the stack of a build without it.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "common/sanitizer_build.h"

namespace zuravavere {
namespace {

bool linked(const char* symbol) {
    return ::dlsym(RTLD_DEFAULT, symbol) != nullptr;
}

TEST(SanitizerBuild, SaysWhichRuntimeIsLinkedIn) {
    EXPECT_EQ(kAddressSanitizerBuild, linked("__asan_init"));
    EXPECT_EQ(kThreadSanitizerBuild, linked("__tsan_init"));
}

}  // namespace
}  // namespace zuravavere
