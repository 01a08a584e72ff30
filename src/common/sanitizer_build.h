// Whether this build runs under AddressSanitizer or ThreadSanitizer, as
// every compiler tells it: g++ defines __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__, clang 14 answers only __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ZURAVAVERE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZURAVAVERE_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define ZURAVAVERE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZURAVAVERE_THREAD_SANITIZER 1
#endif
#endif

namespace zuravavere {

#if defined(ZURAVAVERE_ADDRESS_SANITIZER)
inline constexpr bool kAddressSanitizerBuild = true;
#else
inline constexpr bool kAddressSanitizerBuild = false;
#endif

#if defined(ZURAVAVERE_THREAD_SANITIZER)
inline constexpr bool kThreadSanitizerBuild = true;
#else
inline constexpr bool kThreadSanitizerBuild = false;
#endif

}  // namespace zuravavere
