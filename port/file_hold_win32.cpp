#include "port/file_hold.h"

#include <windows.h>

namespace port {

file_hold::file_hold(const std::string& path) : lock_file_(hold_lock_file(path)) {
  if (lock_file_.empty()) return;
  // Only an empty regular file is a lock file: anything else at the name is left alone.
  WIN32_FILE_ATTRIBUTE_DATA found;
  if (GetFileAttributesExA(lock_file_.c_str(), GetFileExInfoStandard, &found) != 0 &&
      ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
       found.nFileSizeHigh != 0 || found.nFileSizeLow != 0))
    return;
  // Shared with no one, the open handle is the lock; the system closes it when the process
  // ends in any way, and the file goes with its last handle. The handle is not inherited.
  const HANDLE h = CreateFileA(lock_file_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_SHARING_VIOLATION) state_ = hold_state::held_elsewhere;
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
  state_ = hold_state::held;
}

file_hold::~file_hold() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace port
