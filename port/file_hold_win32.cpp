#include "port/file_hold.h"

#include <windows.h>

namespace port {

namespace {

// Shared with no one, the open handle is the lock; the system closes it when the process
// ends in any way, and the file goes with its last handle. The handle is not inherited.
HANDLE open_as_lock(const std::string& name, DWORD disposition) {
  return CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// What stands at `name` when it is a regular file that holds the mark and nothing else;
// the system's error otherwise, or ERROR_SUCCESS for a file of any other kind or bytes.
DWORD look_for_mark(const std::string& name, bool& marked) {
  marked = false;
  WIN32_FILE_ATTRIBUTE_DATA found;
  if (GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &found) == 0) return GetLastError();
  if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return ERROR_SUCCESS;
  const HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  std::string bytes(hold_mark.size() + 1, '\0');
  DWORD n = 0;
  if (ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) != 0)
    marked = n == hold_mark.size() && std::string_view(bytes.data(), n) == hold_mark;
  CloseHandle(h);
  return ERROR_SUCCESS;
}

}  // namespace

file_hold::file_hold(std::string lock_file) : lock_file_(std::move(lock_file)) {
  // A lock file that the system has not removed yet (its holder just ended, or the machine
  // stopped) is looked at again, or taken over when it holds the mark.
  for (int attempt = 0; attempt < 16; ++attempt) {
    HANDLE h = open_as_lock(lock_file_, CREATE_NEW);
    if (h != INVALID_HANDLE_VALUE) {
      DWORD n = 0;
      if (WriteFile(h, hold_mark.data(), static_cast<DWORD>(hold_mark.size()), &n, nullptr) == 0) {
        CloseHandle(h);
        failure_ = "the mark could not be written";
        return;
      }
      handle_ = reinterpret_cast<std::intptr_t>(h);
      state_ = hold_state::held;
      return;
    }
    const DWORD made = GetLastError();
    if (made == ERROR_PATH_NOT_FOUND || made == ERROR_INVALID_NAME || made == ERROR_BAD_PATHNAME ||
        made == ERROR_DIRECTORY) {
      state_ = hold_state::no_place;
      return;
    }
    if (made != ERROR_FILE_EXISTS && made != ERROR_ALREADY_EXISTS && made != ERROR_ACCESS_DENIED) {
      failure_ = "error " + std::to_string(made);
      return;
    }
    bool marked = false;
    const DWORD why = look_for_mark(lock_file_, marked);
    // Nothing there, yet no file could be made: a folder that the process may not write into.
    if (why == ERROR_FILE_NOT_FOUND && made == ERROR_ACCESS_DENIED) {
      failure_ = "error " + std::to_string(made);
      return;
    }
    if (why == ERROR_FILE_NOT_FOUND || why == ERROR_ACCESS_DENIED) continue;  // gone, or going
    if (why == ERROR_SHARING_VIOLATION) {
      state_ = hold_state::held_elsewhere;
      return;
    }
    if (why != ERROR_SUCCESS) {
      failure_ = "error " + std::to_string(why);
      return;
    }
    if (!marked) {
      state_ = hold_state::foreign;
      return;
    }
    h = open_as_lock(lock_file_, OPEN_EXISTING);
    if (h != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(h);
      state_ = hold_state::held;
      return;
    }
    if (GetLastError() == ERROR_SHARING_VIOLATION) {
      state_ = hold_state::held_elsewhere;
      return;
    }
  }
  state_ = hold_state::held_elsewhere;
}

file_hold::~file_hold() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace port
