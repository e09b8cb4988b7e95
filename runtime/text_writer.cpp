#include "runtime/text_writer.h"

#include <cstdio>

#include "port/files.h"

bool write_text_file(const std::string& path, const std::string& text) {
  port::unique_file f(port::open_file(path, "w"));
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
  // The close writes what the stream still holds: a full disk shows here at the latest.
  return std::fclose(f.release()) == 0 && written;
}
