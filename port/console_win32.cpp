#include "port/console.h"

#include <io.h>
#include <windows.h>

#include "port/wide_text_win32.h"

namespace port {

namespace {

// True when `stream` writes to a console.
bool is_console(std::FILE* stream) {
  const int fd = stream ? _fileno(stream) : -1;
  if (fd < 0) return false;
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

}  // namespace

std::string console_form(std::FILE* stream, std::string_view text) {
  if (!is_console(stream)) return std::string(text);
  const UINT console = GetConsoleOutputCP();
  const UINT ansi = GetACP();
  if (console == 0 || console == ansi) return std::string(text);
  return narrow_of(wide_of(text, CP_ACP), console, nullptr);
}

}  // namespace port
