// A small program that the process tests start: it exits with the code given as its
// first argument ("signal": it ends by SIGTERM; "crash": as a crashed program; "wait": it
// waits a minute for the test to end it) and, when QL_TEST_CHILD_OUT is set, writes its
// remaining arguments to that file, one per line.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "port/crash_end.h"

int main(int argc, char** argv) {
  const char* out = std::getenv("QL_TEST_CHILD_OUT");
  if (out) {
    if (std::FILE* f = std::fopen(out, "wb")) {
      for (int i = 2; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
      std::fclose(f);
    }
  }
  if (argc > 1 && std::string(argv[1]) == "signal") std::raise(SIGTERM);
  if (argc > 1 && std::string(argv[1]) == "wait") std::this_thread::sleep_for(std::chrono::minutes(1));
  if (argc > 1 && std::string(argv[1]) == "crash") port::end_as_crashed();
  return argc > 1 ? std::atoi(argv[1]) : 0;
}
