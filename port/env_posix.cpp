/*
 * Wraps the C and POSIX environment calls, copying each read value into a string.
 */
#include "port/env.h"

#include <cstdlib>

namespace port {

std::optional<std::string> get_env(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

bool set_env(const std::string& name, const std::string& value) {
  // The last argument 1 overwrites an existing value.
  return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

void unset_env(const std::string& name) { ::unsetenv(name.c_str()); }

}  // namespace port
