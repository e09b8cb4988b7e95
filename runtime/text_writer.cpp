#include "runtime/text_writer.h"

#include <cstdio>

#include "port/files.h"
#include "runtime/file_register.h"

text_file_write write_text_file(const std::string& path, const std::string& text, std::string_view role) {
  if (!may_write_run_file(path, role)) return text_file_write::refused;
  port::unique_file f(port::create_file_anew(path, "w"));
  if (!f) return text_file_write::failed;
  const bool written = std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
  // The close writes what the stream still holds: a full disk shows here at the latest.
  return std::fclose(f.release()) == 0 && written ? text_file_write::written : text_file_write::failed;
}
