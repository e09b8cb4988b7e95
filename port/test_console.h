#pragma once
// A test helper: a program run in a console of its own, and the text that its console
// shows, so that a test can show what the programs write to a console. The platform's own
// calls live in the _posix and _win32 files.
#include <optional>
#include <string>

namespace port {

/// Runs `command_line` in a new console of its own, without a window, its standard
/// streams that console's, and waits for it: its exit code; nothing where consoles have no
/// code page of their own (POSIX) or the program could not be started.
std::optional<int> run_in_own_console(const std::string& command_line);

/// The text that this process's console shows on its first `rows` rows, in UTF-8, one line
/// per row without its trailing blanks; nothing without a console.
std::optional<std::string> console_screen_text(int rows);

}  // namespace port
