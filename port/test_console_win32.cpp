/*
 * The Windows forms: a child started in a console of its own with no window, then waited for; and
 * the text of this process's console, read row by row through CONOUT$.
 */
#include "port/test_console.h"

#include <windows.h>

#include <vector>

#include "port/wide_text_win32.h"

namespace port {

std::optional<int> run_in_own_console(const std::string& command_line) {
  STARTUPINFOA start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION child{};
  std::string line = command_line;
  // CreateProcessA takes a writable buffer, so the command line is copied first; FALSE means no
  // handles are inherited.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &start,
                      &child))
    return std::nullopt;
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  const bool read = GetExitCodeProcess(child.hProcess, &code) != 0;
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  // Both handles are closed before the read is checked, so a failed read leaks neither.
  if (!read) return std::nullopt;
  return static_cast<int>(code);
}

std::optional<std::string> console_screen_text(int rows) {
  // CONOUT$ names this process's console screen even when standard output goes elsewhere; without
  // a console the open fails.
  const HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (screen == INVALID_HANDLE_VALUE) return std::nullopt;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  std::optional<std::string> text;
  if (GetConsoleScreenBufferInfo(screen, &info)) {
    text.emplace();
    const SHORT width = info.dwSize.X;
    std::vector<wchar_t> row(static_cast<std::size_t>(width));
    // Rows stop at the buffer's height; `got` starts at 0, and each read is cut to what was
    // actually read.
    for (SHORT y = 0; y < rows && y < info.dwSize.Y; ++y) {
      DWORD got = 0;
      ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(width), COORD{0, y}, &got);
      std::wstring_view shown(row.data(), got);
      while (!shown.empty() && shown.back() == L' ') shown.remove_suffix(1);
      *text += narrow_of(shown, CP_UTF8, nullptr) + "\n";
    }
  }
  CloseHandle(screen);
  return text;
}

}  // namespace port
