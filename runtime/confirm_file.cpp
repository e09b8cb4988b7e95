#include "runtime/confirm_file.h"

#include <string>

#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/progress.h"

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

int write_confirm_file(int number) {
  if (number <= 0) return 0;
  std::optional<std::string> temp = port::get_env("TEMP");
  if (!temp) return -1;
  const std::string path = *temp + port::path_sep + "ql_confirm" + std::to_string(number);
  std::FILE* file = port::open_file(path, "a");
  if (!file) return -1;
  write_text_line(file, std::to_string(confirm_code()));
  close_text_file(file);
  return 0;
}
