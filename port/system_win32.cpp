/*
 * The Windows forms of process identity, the clock, local calendar time and the program's own
 * path; Windows has no file-size-limit signal, so that call does nothing.
 */
#include "port/system.h"

#include <windows.h>

#include "port/wide_text_win32.h"

namespace port {

long process_id() { return static_cast<long>(GetCurrentProcessId()); }

std::int64_t now_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::tm local_time(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm out{};
  localtime_s(&out, &t);
  return out;
}

void let_writes_past_size_limit_fail() {}

}  // namespace port

namespace port {

std::string executable_path() {
  std::wstring buf(MAX_PATH, L'\0');
  // A path that was cut short comes back as the full buffer size, so the buffer doubles (260, then
  // 520, and so on) until the path fits with room to spare.
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (got == 0) return std::string();
    if (got < buf.size()) {
      buf.resize(got);
      return name_from_system(buf);
    }
    buf.resize(buf.size() * 2);
  }
}

}  // namespace port
