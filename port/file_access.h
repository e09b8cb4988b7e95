#pragma once
// A test helper: what a file grants (its permission bits, owner and group) read and set
// where the platform has them, so that a test can show that a file a run replaces keeps
// them. The platform's own calls live in the _posix and _win32 files.
#include <optional>
#include <string>

namespace port {

/// The permission bits, owner and group of a file.
struct file_access {
  unsigned mode = 0;  ///< the permission bits, special bits included
  long owner = -1;
  long group = -1;
  bool operator==(const file_access&) const = default;
};

/// What the file at `path` (a link followed) grants; nothing when it cannot be read or the
/// platform has no such bits (Windows).
std::optional<file_access> access_of(const std::string& path);

/// Gives the file at `path` the permission bits `mode` and the group `group`; false when
/// that cannot be done (a group only the superuser may give, Windows).
bool set_access(const std::string& path, unsigned mode, long group);

}  // namespace port
