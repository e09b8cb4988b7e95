#pragma once
// What a program finds around it when it starts. Schedulers, services, cron and
// pipelines start batch programs with odd surroundings: a standard stream closed, a
// signal ignored or blocked, a console that is gone. Each program makes them sane once,
// first thing in main, before it opens any file, so that none of it changes a run's
// result; and a memory limit ends a run with a line, not an abort. The platform's own
// calls live in the _posix and _win32 files.
#include <new>

namespace port {

/// What a stop request (POSIX SIGTERM or SIGINT, Windows a console control event) does to
/// the program.
enum class stop_requests {
  end_program,  ///< the system's default: it ends the program
  caught,       ///< the program catches them (`catch_stop_requests`) and ends its child
};

/// Makes the program's surroundings sane, and so those of the children it starts:
/// - a standard stream that the caller closed (POSIX descriptors 0 to 2; Windows a
///   missing or invalid standard handle) is opened on the null device, so that no file
///   the program opens later takes its place and receives console lines;
/// - POSIX: SIGPIPE is ignored, so that a console whose reader quit fails its writes as
///   a full console does; SIGCHLD has its default action, so that a child's end can be
///   waited for; a write past the file-size limit fails as a write
///   (`let_writes_past_size_limit_fail`);
/// - the stop requests are caught when `stops` says so, and then (POSIX) SIGTERM and
///   SIGINT are unblocked, so that a stop that the caller's mask held back reaches the
///   program, caught; a stop request the caller set to be ignored stays ignored.
/// Called once, before anything else.
void settle_surroundings(stop_requests stops);

/// The exit code of a program that ran out of memory: the number the front ends give a
/// child that could not be started for want of memory.
inline constexpr int out_of_memory_exit_code = 101;

/// Says on standard error, without allocating, that the program ran out of memory: "Error:
/// Not enough memory - program terminating".
void say_out_of_memory();

/// Makes the ends by which the C++ runtime would abort the program for want of memory (an
/// allocation whose exception cannot even be made, a std::bad_alloc that nothing catches)
/// ends with `say_out_of_memory` and `out_of_memory_exit_code`. A program that uses
/// `run_main_sequence` has it from before its first static object is made.
void end_for_want_of_memory_on_terminate();

/// Runs a program's main sequence `body` and returns its exit code. An allocation that
/// fails (std::bad_alloc, as under an address-space limit) ends it there instead of
/// aborting the program: `say_out_of_memory`, and the result is `out_of_memory_exit_code`.
template <class Body>
int run_main_sequence(Body body) {
  end_for_want_of_memory_on_terminate();
  try {
    return body();
  } catch (const std::bad_alloc&) {
    say_out_of_memory();
    return out_of_memory_exit_code;
  }
}

}  // namespace port
