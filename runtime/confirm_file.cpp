#include "runtime/confirm_file.h"

#include <cstdio>
#include <string>

#include "port/console.h"
#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/file_register.h"
#include "runtime/progress.h"
#include "runtime/temp_dir.h"

int confirm_code() {
  int base;
  switch (g_completion.read_status) {
    case 0: base = 0; break;
    case -999: base = 10; break;
    case -998: base = 13; break;
    case -997: base = 14; break;
    case -996: base = 15; break;
    default: base = 1; break;
  }
  switch (g_completion.write_status) {
    case 0: return base;
    case -999: return 11;
    case -998: return 12;
    default: return base + 2;
  }
}

std::optional<std::string> confirm_path_of(int number) {
  const std::optional<std::string> temp = temp_variable("TEMP");
  if (!temp) return std::nullopt;
  return *temp + port::path_sep + "ql_confirm" + std::to_string(number);
}

int write_confirm_file(int number) {
  if (number <= 0) return 0;
  const std::optional<std::string> confirm = confirm_path_of(number);
  if (!confirm) {
    std::fprintf(stderr, "Failed to write confirm file [ql_confirm%d] - TEMP is not set\n", number);
    return -1;
  }
  const std::string& path = *confirm;
  std::fflush(stdout);
  // The line tells the caller that the run is done with its files: their holds end before it.
  release_run_holds();
  // A confirm file that is another file of the run would take the line into that file.
  const std::string refusal = write_refusal_text(path, run_role::confirm);
  if (!refusal.empty()) port::console_printf(stderr, "Error - %s - not written\n", refusal.c_str());
  std::FILE* file = refusal.empty() ? port::open_file(path, "a") : nullptr;
  bool written = false;
  if (file) {
    written = write_text_line(file, std::to_string(confirm_code())) > 0;
    if (close_text_file(file) != 0) written = false;
  }
  if (!written) {
    // The caller waits for this file: a line that never arrived is said where it is seen.
    std::fflush(stdout);
    port::console_printf(stderr, "Failed to write confirm file [%s]\n", path.c_str());
    std::fflush(stderr);
    return -1;
  }
  return 0;
}
