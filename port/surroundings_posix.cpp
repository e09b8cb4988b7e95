#include "port/surroundings.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "port/process.h"
#include "port/system.h"

namespace port {

void settle_surroundings(stop_requests stops) {
  // The lowest free descriptor is the one opened: in this order each closed stream gets
  // its own number back. It stays open across exec, so children find it too.
  for (int stream = 0; stream <= 2; ++stream) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    ::open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
  }

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &action, nullptr);
  action.sa_handler = SIG_DFL;
  ::sigaction(SIGCHLD, &action, nullptr);
  let_writes_past_size_limit_fail();

  // Caught before they are unblocked: one that is pending already is a stop like any other.
  if (stops == stop_requests::caught) catch_stop_requests();
  sigset_t requests;
  sigemptyset(&requests);
  sigaddset(&requests, SIGTERM);
  sigaddset(&requests, SIGINT);
  ::sigprocmask(SIG_UNBLOCK, &requests, nullptr);
}

}  // namespace port
