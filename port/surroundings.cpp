#include "port/surroundings.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace port {
namespace {

// The runtime's own end, kept for every other std::terminate.
std::terminate_handler runtime_end = nullptr;

}  // namespace

void say_out_of_memory() {
  std::fflush(stdout);
  std::fputs("Error: Not enough memory - program terminating\n", stderr);
  std::fflush(stderr);
}

void end_for_want_of_memory_on_terminate() {
  // Only the exception of a failed allocation can fail to be made: every other end by
  // std::terminate has an exception, and keeps the runtime's own end.
  runtime_end = std::set_terminate([] {
    if (!std::current_exception()) {
      say_out_of_memory();
      std::_Exit(out_of_memory_exit_code);
    }
    if (runtime_end) runtime_end();
    std::abort();
  });
}

}  // namespace port
