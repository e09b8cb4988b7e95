#pragma once
// Path routines of the CAA programs: splitting a path into folder, base name and
// extension, expanding %NAME% references, and the existence test.
#include <optional>
#include <string>
#include <string_view>

#include "port/path.h"

/// The parts of a path: the folder before the last separator (none without one), the
/// base name, and the extension after the base name's last '.' (none without one).
struct path_parts {
  std::optional<std::string> folder;
  std::string base;
  std::optional<std::string> extension;
};

/// Splits `path` at its last separator and at the last '.' after it: 0, or -1 for an
/// empty path (`parts` then holds an empty base and nothing else). A '.' in a folder
/// name never starts the extension. With a backslash separator the drive of a
/// drive-relative name ends its folder too ("Z:a.3dxml": folder "Z", base "a"). The path
/// is read by character in the code page of `lead`.
int split_path(std::string_view path, path_parts& parts, char sep = port::path_sep,
               const port::lead_bytes& lead = port::narrow_lead_bytes());

/// `text` with every %NAME% reference replaced by the value of the environment variable
/// NAME; a reference to a variable that is not set stays as it is, and the text after a
/// '%' that is never closed is dropped.
std::string expand_env_refs(std::string_view text);

/// 1 when anything (file or folder) exists at `path`, else 0.
int file_exists(const std::string& path);
