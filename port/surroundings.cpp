#include "port/surroundings.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace port {
namespace {

// The runtime's own end, kept for every other std::terminate.
std::terminate_handler runtime_end = nullptr;

// True when an end by std::terminate comes from an allocation that failed: its exception
// could not even be made, or it is a std::bad_alloc that nothing caught (one thrown while
// the static objects of the program are made, before main).
bool for_want_of_memory() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return true;
  try {
    std::rethrow_exception(current);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
    return false;
  }
}

void end_by_terminate() {
  if (for_want_of_memory()) {
    say_out_of_memory();
    std::_Exit(out_of_memory_exit_code);
  }
  if (runtime_end) runtime_end();
  std::abort();
}

// Made before every other static object of the program (101 is the first priority that
// programs may use), so that an allocation that fails while those are made ends as one
// that fails later does.
struct terminate_for_want_of_memory {
  terminate_for_want_of_memory() { end_for_want_of_memory_on_terminate(); }
};
const terminate_for_want_of_memory installed __attribute__((init_priority(101)));

}  // namespace

void end_for_want_of_memory_on_terminate() {
  static const bool set = [] {
    runtime_end = std::set_terminate(end_by_terminate);
    return true;
  }();
  (void)set;
}

void say_out_of_memory() {
  std::fflush(stdout);
  std::fputs("Error: Not enough memory - program terminating\n", stderr);
  std::fflush(stderr);
}

}  // namespace port
