#pragma once
// A test helper: a stream that writes to a console, so that a test can show what the
// programs write to one. The platform's own calls live in the _posix and _win32 files.
#include "port/files.h"

namespace port {

/// A stream that writes to this process's console, made when the process has none; null
/// where consoles have no code page of their own (POSIX) or none can be made.
unique_file open_test_console();

}  // namespace port
