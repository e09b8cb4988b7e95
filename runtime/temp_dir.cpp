/*
 * Picks the temporary directory: the first variable, in a fixed order, whose value names an
 * existing directory, returned with exactly one trailing separator, or port::fallback_root_dir
 * when none does.
 */
#include "runtime/temp_dir.h"

#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/progress.h"

std::optional<std::string> temp_variable(const std::string& variable) {
  std::optional<std::string> value = port::get_env(variable);
  // A variable set to an empty string counts as unset.
  if (value && value->empty()) return std::nullopt;
  return value;
}

std::string temp_dir_from_env(const std::string& variable) {
  std::optional<std::string> value = temp_variable(variable);
  // Values shorter than two characters give nothing, so a lone separator is never used.
  if (!value || value->size() < 2) return std::string();
  const std::string dir = port::without_trailing_separator(*value);
  if (!port::is_directory(dir)) {
    msg_debug("Error - tmp dir '%s' set via env '%s' does not exist\n", dir.c_str(), variable.c_str());
    return std::string();
  }
  return dir + port::path_sep;
}

std::string find_temp_dir() {
  for (const char* v : {"QLX_TEMP_DIR", "QLX_TMP_DIR", "QL_TEMP_DIR", "QL_TMP_DIR", "TEMP", "TMP"}) {
    std::string dir = temp_dir_from_env(v);
    if (!dir.empty()) return dir;
  }
  return port::fallback_root_dir;
}
