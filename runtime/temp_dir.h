#pragma once
// The temporary directory: the first of QLX_TEMP_DIR, QLX_TMP_DIR, QL_TEMP_DIR,
// QL_TMP_DIR, TEMP and TMP that names an existing directory. A directory text always
// ends in the path separator.
#include <optional>
#include <string>

/// The value of the temporary-directory variable `variable` (QLX_TEMP_DIR, TEMP, ...);
/// nothing when it is unset or empty: an empty value counts as unset.
std::optional<std::string> temp_variable(const std::string& variable);

/// The directory named by `variable` with a trailing separator, or an empty text when the
/// variable is unset, shorter than 2 characters or names no directory (the last case is
/// reported on the debug channel).
std::string temp_dir_from_env(const std::string& variable);

/// The temporary directory, or the fallback directory when no variable names one.
std::string find_temp_dir();
