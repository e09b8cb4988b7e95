#pragma once
// The process environment. Variables set here are inherited by every child started
// afterwards.
#include <optional>
#include <string>

namespace port {

/// The value of `name`, or nothing when it is unset.
std::optional<std::string> get_env(const std::string& name);

/// Sets `name` to `value` in the process environment; false when that failed.
bool set_env(const std::string& name, const std::string& value);

/// Removes `name` from the process environment.
void unset_env(const std::string& name);

}  // namespace port
