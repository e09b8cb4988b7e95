#pragma once
// Names of the process's own standard streams and descriptors.
//
// A caller may name one of the process's own streams where a file is asked for: POSIX
// `/dev/stdin`, `/dev/stdout`, `/dev/stderr`, `/dev/fd/N` and `/proc/self/fd/N`; Windows
// `CON`, `CONIN$` and `CONOUT$` (any letter case). Such a name is written as the stream it
// is: it is no file of the run, so it is not held, not judged or replaced as an earlier
// file, and no file is made beside it. The rules live in the _posix and _win32 files.
#include <optional>
#include <string_view>

namespace port {

/// True when `name` names one of the process's own streams (see above).
bool is_stream_name(std::string_view name);

/// The descriptor that the POSIX stream name `name` names (`/dev/stdout` 1, `/dev/fd/7`
/// 7); nothing for any other name, and on Windows, whose stream names open the console.
std::optional<int> stream_descriptor(std::string_view name);

}  // namespace port
