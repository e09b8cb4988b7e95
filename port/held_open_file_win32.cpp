/*
 * Holds the file through a Win32 handle stored as an integer and closed on destruction, and a
 * failed open leaves handle_ at -1, so held() is false and nothing is closed.
 */
#include "port/held_open_file.h"

#include <windows.h>

namespace port {

held_open_file::held_open_file(const std::string& path) {
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<std::intptr_t>(h);
}

held_open_file::~held_open_file() {
  if (held()) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace port
