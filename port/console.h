#pragma once
// Lines for the console. The programs' texts are in the system's narrow encoding (the ANSI
// code page on Windows), but a Windows console shows the bytes written to it in a code page
// of its own (the OEM code page unless changed: 866 under the ANSI code page 1251, 437 or
// 850 under 1252). A line for a standard stream that is a console is therefore converted to
// the console's code page as it is written; output redirected to a file or a pipe keeps
// the narrow encoding. On POSIX every text is UTF-8 and is written as it is.
#include <cstdio>
#include <string>
#include <string_view>

namespace port {

/// `text` (narrow) as the console that `stream` writes to reads it: in the console's code
/// page, a character that it cannot hold as '?'. `text` itself when `stream` is no console
/// (a file, a pipe), when the console's code page is the narrow one, and on POSIX.
std::string console_form(std::FILE* stream, std::string_view text);

/// Writes `text` (narrow) to `stream` in its console form (`console_form`); false when the
/// write failed.
bool write_console(std::FILE* stream, std::string_view text);

/// Formats as std::fprintf does and writes the result to `stream` (`write_console`). The
/// result: the number of bytes formatted, or a negative number when the formatting or the
/// write failed.
int console_printf(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace port
