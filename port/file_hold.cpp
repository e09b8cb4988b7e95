/*
 * Derives a lock file name from a resolved path, or an empty name for devices and unresolved
 * paths.
 */
#include "port/file_hold.h"

#include "port/resolve_name.h"

namespace port {

std::string hold_lock_file(const std::string& path) {
  const resolved_file file = resolve_name(path);
  if (file.path.empty() || file.device) return std::string();
  return file.path + "_lock";
}

}  // namespace port
