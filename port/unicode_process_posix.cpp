/*
 * On POSIX the UTF-8 texts are already the system's bytes, so they go straight to setenv, unsetenv
 * and run_command_line.
 */
#include "port/unicode_process.h"

#include <cstdlib>

namespace port {

bool set_unicode_env(const std::string& name, const std::optional<std::string>& value) {
  return (value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str())) == 0;
}

process_outcome run_unicode_command_line(const std::string& command_line, const std::string& output_path) {
  return run_command_line(command_line, output_path);
}

}  // namespace port
