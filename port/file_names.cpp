#include "port/files.h"
#include "port/path.h"

namespace port {

namespace {

// The folder that holds `path`: the text before its last separator, the root itself for a
// name in the root ("/x", "C:\x"), "." for a bare name.
std::string folder_of(const std::string& path) {
  const std::size_t at = last_separator(path);
  if (at == std::string::npos) return ".";
  if (at == 0 || path[at - 1] == ':') return path.substr(0, at + 1);
  return path.substr(0, at);
}

// The device a reserved name names ("out\nul.jt" names NUL).
std::string device_of(const std::string& path) {
  std::string name = base_name(path);
  name = name.substr(0, name.find_first_of(".:"));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

bool same_place(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (same_name(a, b)) return true;
  if (is_device_name(a) || is_device_name(b))
    return is_device_name(a) && is_device_name(b) && same_name(device_of(a), device_of(b));
  const std::string fa = folder_of(a), fb = folder_of(b);
  return same_name(base_name(a), base_name(b)) && (same_name(fa, fb) || same_file(fa, fb));
}

bool same_file_name(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  // Two files that are there: by identity. A file still to be written: by its place.
  if (!same_name(a, b) && !is_device_name(a) && !is_device_name(b) && path_exists(a) && path_exists(b))
    return same_file(a, b);
  return same_place(a, b);
}

}  // namespace port
