#pragma once
// A test helper: what a file grants (its permission bits, owner and group, its extended
// attributes and access control list) read and set where the platform has them, so that a
// test can show that a file a run replaces keeps them. The platform's own calls live in
// the _posix and _win32 files.
#include <optional>
#include <string>
#include <vector>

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

/// The value of the extended attribute `name` of the file at `path` (a link followed);
/// nothing when it has none or the platform has none (Windows).
std::optional<std::string> extended_attribute(const std::string& path, const std::string& name);

/// Gives the file at `path` the extended attribute `name` with `value`; false when that
/// cannot be done (a file system without them, Windows).
bool set_extended_attribute(const std::string& path, const std::string& name, const std::string& value);

/// The extended attribute that holds a POSIX access control list.
inline constexpr const char* access_list_attribute = "system.posix_acl_access";

/// One entry of an access control list: its kind, the user or group it names (-1 for the
/// kinds that name none) and its rights (4 read, 2 write, 1 execute).
struct access_entry {
  enum kind : unsigned { owner = 0x01, user = 0x02, owning_group = 0x04, group = 0x08, mask = 0x10, other = 0x20 };
  kind what;
  long id;
  unsigned rights;
};

/// `entries`, in the order of their kinds and ids, as the value of `access_list_attribute`.
std::string access_list_value(const std::vector<access_entry>& entries);

}  // namespace port
