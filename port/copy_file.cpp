/*
 * Copies a file's bytes in 64 KiB pieces, removing the copy when reading, writing or closing
 * fails.
 */
#include "port/files.h"

#include <array>

namespace port {

bool copy_bytes(std::FILE* in, std::FILE* out) {
  std::array<char, 65536> buf;
  for (;;) {
    const std::size_t got = std::fread(buf.data(), 1, buf.size(), in);
    if (got > 0 && std::fwrite(buf.data(), 1, got, out) != got) return false;
    // A short read means end of file or an error; ferror tells them apart.
    if (got < buf.size()) return !std::ferror(in);
  }
}

bool copy_file(const std::string& from, const std::string& to) {
  // Opening `to` for writing would empty `from` itself.
  if (same_file(from, to)) return false;
  unique_file in(open_file(from, "rb"));
  if (!in) return false;
  bool ok = false;
  {
    unique_file out(open_file(to, "wb"));
    if (!out) return false;
    ok = copy_bytes(in.get(), out.get());
    // Closing flushes buffered bytes, so a failed close is a failed copy.
    if (std::fclose(out.release()) != 0) ok = false;
  }
  if (!ok) remove_file(to);
  return ok;
}

}  // namespace port
