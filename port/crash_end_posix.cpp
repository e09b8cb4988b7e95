#include "port/crash_end.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace port {

void end_as_crashed() {
  std::fflush(nullptr);
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  // The default action, not a handler that a sanitizer may have installed.
  std::signal(SIGSEGV, SIG_DFL);
  std::raise(SIGSEGV);
  std::_Exit(128 + SIGSEGV);  // a signal that did not end the process
}

}  // namespace port
