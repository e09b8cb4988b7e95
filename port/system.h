#pragma once
// Process identity and time.
#include <cstdint>
#include <ctime>
#include <string>

namespace port {

/// The id of this process.
long process_id();

/// Seconds since the epoch, now.
std::int64_t now_seconds();

/// The local calendar time of `seconds` since the epoch.
std::tm local_time(std::int64_t seconds);

/// A write past the process's file-size limit fails as a write (as on a full disk) instead
/// of ending the process; so also in the children started afterwards. Nothing where the
/// system has no such limit.
void let_writes_past_size_limit_fail();

}  // namespace port

namespace port {

/// The full path of the running program, empty when it cannot be read.
std::string executable_path();

}  // namespace port

namespace port {

/// True where the system's texts (paths, environment values, command lines) are UTF-8
/// already (POSIX); false where they are 8-bit code-page texts (Windows).
#ifdef _WIN32
inline constexpr bool texts_are_utf8 = false;
#else
inline constexpr bool texts_are_utf8 = true;
#endif

}  // namespace port
