#include "port/test_console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace port {

namespace {

HANDLE console_output() {
  return CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

}  // namespace

unique_file open_test_console() {
  HANDLE h = console_output();
  if (h == INVALID_HANDLE_VALUE && AllocConsole()) h = console_output();
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, "wb");
  if (!stream) _close(fd);
  return unique_file(stream);
}

}  // namespace port
