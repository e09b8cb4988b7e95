/*
 * The POSIX forms of process identity, the clock, local calendar time, the file-size-limit signal
 * and the program's own path, each a thin call into the system.
 */
#include "port/system.h"

#include <csignal>
#include <unistd.h>

namespace port {

long process_id() { return static_cast<long>(::getpid()); }

std::int64_t now_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Ignoring SIGXFSZ turns such a write into an error return, and an ignored disposition is kept
// across exec.
void let_writes_past_size_limit_fail() { std::signal(SIGXFSZ, SIG_IGN); }

std::tm local_time(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm out{};
  ::localtime_r(&t, &out);
  return out;
}

}  // namespace port

namespace port {

std::string executable_path() {
  std::string buf(4096, '\0');
  ssize_t got = ::readlink("/proc/self/exe", buf.data(), buf.size());
  // A result that fills the whole buffer may have been cut short, so it counts as unreadable, as
  // does a failed read.
  if (got <= 0 || static_cast<std::size_t>(got) >= buf.size()) return std::string();
  buf.resize(static_cast<std::size_t>(got));
  return buf;
}

}  // namespace port
