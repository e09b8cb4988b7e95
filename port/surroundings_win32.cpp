#include "port/surroundings.h"

#include <windows.h>

#include "port/process.h"

namespace port {
namespace {

// A standard handle the program cannot use: none was given, or its value names nothing
// in this process and would name the first file the program opens under it.
bool unusable(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
  SetLastError(NO_ERROR);
  return GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR;
}

}  // namespace

void settle_surroundings(stop_requests stops) {
  for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    if (!unusable(GetStdHandle(which))) continue;
    // Inherited, so that the children started later find the null device there too.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE null_device =
        CreateFileA("NUL", which == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (null_device != INVALID_HANDLE_VALUE) SetStdHandle(which, null_device);
  }
  if (stops == stop_requests::caught) catch_stop_requests();
}

}  // namespace port
