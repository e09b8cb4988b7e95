#pragma once
// Exit codes of the simulated programs' own failures, apart from the codes tests steer,
// and the steered end by a signal.
#include <csignal>
#include <cstdio>
#include <cstdlib>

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
