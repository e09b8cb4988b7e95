#include "port/env.h"

#include <windows.h>

#include <cstdlib>

#include "port/wide_text_win32.h"

namespace port {

std::optional<std::string> get_env(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  // The narrow environment holds a near letter for one that the ANSI code page cannot
  // hold; the UTF-16 value tells which.
  const std::wstring wide_name(name.begin(), name.end());  // variable names are ASCII
  const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) return std::string(v);
  std::wstring wide(size, L'\0');
  const DWORD n = GetEnvironmentVariableW(wide_name.c_str(), wide.data(), size);
  if (n == 0 || n >= size) return std::string(v);
  wide.resize(n);
  return as_read(wide, v);
}

bool set_env(const std::string& name, const std::string& value) {
  return _putenv_s(name.c_str(), value.c_str()) == 0;
}

void unset_env(const std::string& name) { _putenv_s(name.c_str(), ""); }

}  // namespace port
