#pragma once
// A test helper: ending a program the way a crashed program ends, so that a test or a
// stand-in of an outside program can show what its parent makes of a crash. The
// platform's own calls live in the _posix and _win32 files.

namespace port {

/// Flushes every C stream and ends the process as a crashed program ends: on Windows
/// with the access-violation status 0xC0000005 as its exit code, on POSIX by the signal
/// SIGSEGV (without a core file).
[[noreturn]] void end_as_crashed();

}  // namespace port
