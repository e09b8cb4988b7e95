#pragma once
// A test helper: runs a piece of a test in a child process whose address space may grow
// only by a given number of bytes, so that a test can show that a read needs no more
// memory than that. The platform's own calls live in the _posix and _win32 files.
#include <cstdint>
#include <functional>

namespace port {

/// The outcome of `run_with_address_space_limit`.
struct limited_run {
  bool supported = false;  ///< false where the platform offers no such limit (nothing ran)
  int exit_code = -1;      ///< the body's result; 128 + the signal when the child was killed
};

/// Runs `body` in a child process whose address space may grow by at most `headroom` bytes
/// beyond the caller's; the body's result (0 to 125) is the child's exit code. An
/// allocation beyond the limit fails in the child, or kills it. POSIX: a forked child
/// under RLIMIT_AS. Windows: not supported.
limited_run run_with_address_space_limit(std::uint64_t headroom, const std::function<int()>& body);

}  // namespace port
