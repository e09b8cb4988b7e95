#include "port/console.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "port/wide_text_win32.h"

namespace port {

namespace {

// The console that `stream` writes to; null when it writes to no console.
HANDLE console_of(std::FILE* stream) {
  const int fd = stream ? _fileno(stream) : -1;
  if (fd < 0) return nullptr;
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) ? h : nullptr;
}

}  // namespace

bool write_console(std::FILE* stream, std::string_view text) {
  const HANDLE console = console_of(stream);
  if (!console) {
    // Standard error is not buffered; the C runtime buffers an fwrite to it all the same.
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return (stream != stderr || std::fflush(stream) == 0) && written;
  }
  if (std::fflush(stream) != 0) return false;
  const std::wstring letters = wide_of(text, CP_ACP);
  for (std::size_t at = 0; at < letters.size();) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(letters.size() - at, 16384));
    DWORD written = 0;
    if (!WriteConsoleW(console, letters.data() + at, piece, &written, nullptr) || written == 0) return false;
    at += written;
  }
  return true;
}

}  // namespace port
