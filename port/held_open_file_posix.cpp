/*
 * Holds the file through a read-only descriptor that is closed on destruction; O_CLOEXEC keeps
 * programs it starts from inheriting it.
 */
#include "port/held_open_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace port {

held_open_file::held_open_file(const std::string& path) : handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

held_open_file::~held_open_file() {
  if (held()) ::close(static_cast<int>(handle_));
}

}  // namespace port
