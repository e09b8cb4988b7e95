/*
 * Holds a replaceable clock function and the run's kept start. Replacing the clock clears the
 * start, so run_clock_start must run again after set_run_clock.
 */
#include "caabatch/run_clock.h"

#include "port/system.h"
#include "runtime/banner.h"

namespace {

std::int64_t (*g_clock)() = nullptr;
std::optional<std::int64_t> g_start;

}  // namespace

std::int64_t run_clock_now() { return g_clock ? g_clock() : port::now_seconds(); }

void set_run_clock(std::int64_t (*clock)()) {
  g_clock = clock;
  g_start.reset();
}

std::int64_t run_clock_start() {
  g_start = run_clock_now();
  return *g_start;
}

std::optional<std::int64_t> run_start_seconds() { return g_start; }

std::string run_time_text(std::int64_t seconds) {
  std::string text = asctime_text(seconds);
  while (!text.empty() && static_cast<unsigned char>(text.back()) < ' ') text.pop_back();
  return text;
}
