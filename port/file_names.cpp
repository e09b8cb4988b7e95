/*
 * Compares two names by resolving both (resolve_name for files, resolve_place for places) and
 * matching the resolved paths by the file system's rules; file identity is asked only when neither
 * resolution is a device or a place and both exist.
 */
#include "port/files.h"
#include "port/path.h"
#include "port/resolve_name.h"

namespace port {

bool same_resolution(const resolved_file& a, const resolved_file& b) {
  if (a.path.empty() || b.path.empty()) return false;
  if (same_full_name(a.path, b.path)) return true;
  return !a.device && !b.device && !a.place && !b.place && path_exists(a.path) && path_exists(b.path) && same_file(a.path, b.path);
}

bool same_place(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  return a == b || same_resolution(resolve_place(a), resolve_place(b));
}

bool same_file_name(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  return a == b || same_resolution(resolve_name(a), resolve_name(b));
}

}  // namespace port
