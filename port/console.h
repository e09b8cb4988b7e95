#pragma once
// Lines for the console. The programs' texts are in the system's narrow encoding (the ANSI
// code page on Windows), but a Windows console shows the bytes written to it in a code page
// of its own (the OEM code page unless changed: 866 under the ANSI code page 1251, 437 or
// 850 under 1252), and a C runtime may read them in yet another. A line for a standard
// stream that is a console is therefore handed to the console as the letters it holds, so
// that the console shows them whatever its code page; output redirected to a file or a
// pipe keeps the narrow encoding. On POSIX every text is UTF-8 and is written as it is.
#include <cstdio>
#include <string_view>

namespace port {

/// Writes `text` (narrow) to `stream`: to the console as its letters when `stream` is a
/// console on Windows (what `stream` holds still is written first), otherwise its bytes as
/// they are. False when the write failed.
bool write_console(std::FILE* stream, std::string_view text);

/// Formats as std::fprintf does and writes the result to `stream` (`write_console`). The
/// result: the number of bytes formatted, or a negative number when the formatting or the
/// write failed.
int console_printf(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace port
