#pragma once
// What a program finds around it when it starts. Schedulers, services, cron and
// pipelines start batch programs with odd surroundings: a standard stream closed, a
// signal ignored or blocked, a console that is gone. Each program makes them sane once,
// first thing in main, before it opens any file, so that none of it changes a run's
// result. The platform's own calls live in the _posix and _win32 files.

namespace port {

/// Makes the program's surroundings sane, and so those of the children it starts:
/// - a standard stream that the caller closed (POSIX descriptors 0 to 2; Windows a
///   missing or invalid standard handle) is opened on the null device, so that no file
///   the program opens later takes its place and receives console lines;
/// - POSIX: SIGPIPE is ignored, so that a console whose reader quit fails its writes as
///   a full console does; SIGCHLD has its default action, so that a child's end can be
///   waited for; a write past the file-size limit fails as a write
///   (`let_writes_past_size_limit_fail`); the stop requests SIGTERM and SIGINT are
///   unblocked, while a stop request the caller set to be ignored stays ignored.
/// Called once, before anything else.
void settle_surroundings();

}  // namespace port
