#pragma once
// Exit codes of the simulated programs' own failures, apart from the codes tests steer,
// and the steered ends by a signal or a crash.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "port/crash_end.h"

/// Started with arguments or steering values it cannot use, or under an unknown name.
inline constexpr int sim_usage_exit = 64;
/// Could not write one of its files: the open, a write or the close failed (as on a full
/// disk). It replaces the exit code the tests steered.
inline constexpr int sim_io_exit = 74;

/// A steered exit of "signal": the program writes what it would, then ends by a signal
/// instead of exiting.
inline constexpr int exit_by_signal = -1;

/// Ends the program by SIGTERM, so that a POSIX parent sees a child killed by a signal.
/// Windows knows no signals: there the C runtime ends the program with exit code 3.
[[noreturn]] inline void end_by_signal() {
  std::fflush(nullptr);
  std::raise(SIGTERM);
  std::_Exit(128 + SIGTERM);  // a signal that did not end the program
}

/// A steered exit of "crash": the program writes what it would, then ends as a crashed
/// program ends (on Windows with the status 0xC0000005, on POSIX by SIGSEGV).
inline constexpr int exit_by_crash = -2;

/// True for the steered exits "signal" and "crash": the program ends before it appends
/// its progress lines.
inline bool killed_exit(int exit_code) { return exit_code == exit_by_signal || exit_code == exit_by_crash; }

/// Ends the program as the steered exit "signal" or "crash" asks; returns for any other.
inline void end_if_killed(int exit_code) {
  if (exit_code == exit_by_crash) port::end_as_crashed();
  if (exit_code == exit_by_signal) end_by_signal();
}
