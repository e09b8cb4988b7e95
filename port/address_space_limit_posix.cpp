// The address-space limit of a forked child (RLIMIT_AS over the parent's current size).
#include "port/address_space_limit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace port {
namespace {

/// The process's current address-space size in bytes (the first field of
/// /proc/self/statm, in pages); 0 when it cannot be read.
std::uint64_t current_address_space() {
  std::FILE* statm = std::fopen("/proc/self/statm", "rb");
  if (statm == nullptr) return 0;
  unsigned long long pages = 0;
  const bool read = std::fscanf(statm, "%llu", &pages) == 1;
  std::fclose(statm);
  const long page = sysconf(_SC_PAGESIZE);
  if (!read || page <= 0) return 0;
  return pages * static_cast<std::uint64_t>(page);
}

}  // namespace

limited_run run_with_address_space_limit(std::uint64_t headroom, const std::function<int()>& body) {
  limited_run run;
  const std::uint64_t now = current_address_space();
  if (now == 0) return run;
  run.supported = true;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    rlimit limit{};
    limit.rlim_cur = static_cast<rlim_t>(now + headroom);
    limit.rlim_max = static_cast<rlim_t>(now + headroom);
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    const int result = body();
    std::fflush(nullptr);
    _exit(result < 0 || result > 125 ? 125 : result);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return run;
  }
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.exit_code = 128 + WTERMSIG(status);
  return run;
}

}  // namespace port
