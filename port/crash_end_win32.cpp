#include "port/crash_end.h"

#include <cstdio>
#include <windows.h>

namespace port {

void end_as_crashed() {
  std::fflush(nullptr);
  // The parent sees the status an unhandled access violation leaves, without a debugger
  // or a crash dialog being started.
  ExitProcess(static_cast<UINT>(EXCEPTION_ACCESS_VIOLATION));
}

}  // namespace port
