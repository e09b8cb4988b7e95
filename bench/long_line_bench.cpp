// The copy of an outside log whose line is 100 MB long into the progress file: plmimport's
// batch-log copy, with a secret every megabyte that the copy hides, against `cat` of the
// same file. Prints the copy's time and peak memory (VmHWM less the RSS before the copy,
// Linux) beside the time of `cat`. Not a test: run it by hand, as the GCO benchmark.
//
//   build/bench/bin/long_line_bench [folder] [MB]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "plmimport/write_log_scan.h"
#include "port/env.h"
#include "runtime/progress.h"

namespace {

long proc_status_kb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  return -1;
}

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

constexpr const char* secret = "s3cr3t-ticket";

// The log: the section markers around one line of `mb` megabytes, a secret in every
// megabyte, placed so that it straddles the reader's pieces.
void write_log(const std::string& path, int mb) {
  std::ofstream out(path, std::ios::binary);
  out << "#ERR_LOG_FILE_START\n<E> ";
  std::string block(1 << 20, 'x');
  std::memcpy(block.data() + 250, secret, std::strlen(secret));
  for (int i = 0; i < mb; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
  out << "\n#ERR_LOG_FILE_END\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "ql_long_line_bench";
  const int mb = argc > 2 ? std::atoi(argv[2]) : 100;
  std::filesystem::create_directories(dir);
  const std::string log = (dir / "batch.log").string();
  const std::string output_data = (dir / "output_data").string();
  write_log(log, mb);
  std::ofstream(output_data) << log << "\n";
  port::set_env("QL_V6_OUTPUT_DATA", output_data);

  progress_defaults();
  g_progress.path = (dir / "progress.log").string();
  if (open_progress_file() != 0) return 1;
  { std::ofstream clear("/proc/self/clear_refs"); clear << "5"; }  // VmHWM from the present RSS
  const long before = proc_status_kb("VmRSS:");
  auto start = std::chrono::steady_clock::now();
  scan_write_log({secret});
  const double copy_ms = ms_since(start);
  const long peak = proc_status_kb("VmHWM:");
  close_progress_stream();

  start = std::chrono::steady_clock::now();
  const std::string cat = "cat '" + log + "' > /dev/null";
  if (std::system(cat.c_str()) != 0) return 1;
  const double cat_ms = ms_since(start);

  std::printf("line of %d MB: copy %.0f ms, peak %ld kB over %ld kB before; cat %.0f ms (copy/cat %.1f)\n", mb, copy_ms,
              peak - before, before, cat_ms, copy_ms / cat_ms);
  std::filesystem::remove_all(dir);
  return 0;
}
