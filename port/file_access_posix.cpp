#include "port/file_access.h"

#include <sys/stat.h>
#include <unistd.h>

namespace port {

std::optional<file_access> access_of(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return file_access{static_cast<unsigned>(st.st_mode & 07777), static_cast<long>(st.st_uid),
                     static_cast<long>(st.st_gid)};
}

bool set_access(const std::string& path, unsigned mode, long group) {
  return ::chown(path.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(group)) == 0 &&
         ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

}  // namespace port
