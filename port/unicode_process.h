#pragma once
// A test helper: a program started as a caller whose names hold any letter starts it. A
// Windows caller hands the system a UTF-16 command line and environment, which may hold
// letters that the ANSI code page cannot; the texts here are UTF-8 and reach the child in
// UTF-16 on Windows, as their bytes on POSIX. The platform's own calls live in the _posix
// and _win32 files.
#include <optional>
#include <string>

#include "port/process.h"

namespace port {

/// Sets the variable `name` to the UTF-8 `value` (unsets it without one) in the
/// environment that the children started afterwards get; false when that failed.
bool set_unicode_env(const std::string& name, const std::optional<std::string>& value);

/// Runs the UTF-8 `command_line` and waits for it, as `run_command_line` does (without its
/// stop handling), its standard output and standard error going to `output_path` (a
/// name in the narrow encoding, replaced). Only `exited` and `start_failed` are reported.
process_outcome run_unicode_command_line(const std::string& command_line, const std::string& output_path);

}  // namespace port
