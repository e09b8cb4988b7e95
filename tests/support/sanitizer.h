#pragma once
// Whether the test itself, and so the programs of its build, runs under AddressSanitizer
// (with UndefinedBehaviorSanitizer beside it). Some checks cannot hold there: the
// sanitizer reserves address space, keeps freed memory for a while, and needs descriptors
// of its own.

namespace testing_support {

// g++ says AddressSanitizer by a macro of its own, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool under_address_sanitizer = true;
#elif defined(__has_feature)
inline constexpr bool under_address_sanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool under_address_sanitizer = false;
#endif

}  // namespace testing_support
