/*
 * Reads and sets permission bits, group and extended attributes with stat, chown, chmod and the
 * xattr calls.
 */
#include "port/file_access.h"

#include <cstdint>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace port {

std::optional<file_access> access_of(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // Masking with 07777 drops the file type: 0100644 becomes 0644.
  return file_access{static_cast<unsigned>(st.st_mode & 07777), static_cast<long>(st.st_uid),
                     static_cast<long>(st.st_gid)};
}

bool set_access(const std::string& path, unsigned mode, long group) {
  // Casting -1 to uid_t leaves the owner unchanged; chown runs first because it may clear
  // set-user-ID and set-group-ID bits that chmod then sets.
  return ::chown(path.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(group)) == 0 &&
         ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

std::optional<std::string> extended_attribute(const std::string& path, const std::string& name) {
  std::string value(65536, '\0');
  const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
  if (got < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(got));
  return value;
}

bool set_extended_attribute(const std::string& path, const std::string& name, const std::string& value) {
  return ::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

}  // namespace port
