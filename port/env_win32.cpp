#include "port/env.h"

#include <cstdlib>

namespace port {

std::optional<std::string> get_env(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

bool set_env(const std::string& name, const std::string& value) {
  return _putenv_s(name.c_str(), value.c_str()) == 0;
}

void unset_env(const std::string& name) { _putenv_s(name.c_str(), ""); }

}  // namespace port
