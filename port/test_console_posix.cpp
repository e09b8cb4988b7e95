/*
 * POSIX consoles have no code page of their own, so both calls report nothing.
 */
#include "port/test_console.h"

namespace port {

std::optional<int> run_in_own_console(const std::string&) { return std::nullopt; }

std::optional<std::string> console_screen_text(int) { return std::nullopt; }

}  // namespace port
